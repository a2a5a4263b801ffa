"""The committed scene data is what scripts/gen-play-scene writes, and the generator's modules
import each other without a cycle."""

import ast
import filecmp
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCENEGEN = ROOT / "scripts" / "scenegen"


class GeneratedDataTest(unittest.TestCase):
    def test_committed_data_is_the_generators_output(self):
        with tempfile.TemporaryDirectory(prefix="wob-scenegen-") as out:
            subprocess.run([sys.executable, str(ROOT / "scripts" / "gen-play-scene"), out],
                           check=True)
            written = sorted(p.relative_to(out) for p in Path(out).rglob("*") if p.is_file())
            self.assertGreater(len(written), 10, "the generator wrote almost nothing")
            stale = [str(p) for p in written
                     if not (ROOT / "data" / p).is_file()
                     or not filecmp.cmp(Path(out) / p, ROOT / "data" / p, shallow=False)]
            self.assertEqual(stale, [], "data/ differs from scripts/gen-play-scene's output: "
                             "run it and commit the data with the generator")


def local_imports(path):
    """The scenegen modules a module imports, at the top or inside a function."""
    found = set()
    for node in ast.walk(ast.parse(path.read_text())):
        if isinstance(node, ast.ImportFrom) and node.level == 1:
            if node.module:
                found.add(node.module.split(".")[0])
            else:
                found.update(alias.name for alias in node.names)
    return found


class ImportCycleTest(unittest.TestCase):
    def test_no_module_imports_itself_through_others(self):
        graph = {p.stem: local_imports(p) for p in SCENEGEN.glob("*.py")}
        self.assertIn("common", graph["figure"])  # the walk sees relative imports

        def cycle_from(start):
            stack = [(start, [start])]
            while stack:
                module, path = stack.pop()
                for nxt in graph.get(module, ()):
                    if nxt == start:
                        return path + [nxt]
                    if nxt not in path:
                        stack.append((nxt, path + [nxt]))
            return None

        cycles = [" -> ".join(c) for c in map(cycle_from, sorted(graph)) if c]
        self.assertEqual(cycles, [])


if __name__ == "__main__":
    unittest.main()
