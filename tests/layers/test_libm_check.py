"""The layer check's search for calls to the C library's transcendental functions."""

import importlib.machinery
import tempfile
import types
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"
loader = importlib.machinery.SourceFileLoader("check_layers", str(SCRIPT))
check_layers = types.ModuleType("check_layers")
check_layers.__file__ = str(SCRIPT)
loader.exec_module(check_layers)


class LibmCallsTest(unittest.TestCase):
    def test_calls_are_found_and_lookalikes_are_not(self):
        cases = [
            ("float s = std::sin(a);", ["sin"]),
            ("float s = std :: cosf (a);", ["cosf"]),
            ("return ::atan2(y, x);", ["atan2"]),
            ("return powf(x, 2);", ["powf"]),
            ("v = (exp(t) + log10(u));", ["exp", "log10"]),
            ("float a = sqrt(x) * std::hypot(x, y);", ["hypot"]),
            ("float s = math::Sin(a) + wob::math::Pow(a, b);", []),
            ("std::vector<char> log(size);", []),  # a variable named log
            ("float pow(float base);", []),  # a declaration of our own
            ("x = body.exp(2) + p->sin(a) + Rig::cos(b);", []),  # members and other scopes
            ("float sine(float); float cosine = sinus(x);", []),
            ("// std::sin(a) in a comment", []),
            ("/* std::pow(a, b)\n over lines */ float b = std::tan(c);", ["tan"]),
            ('const char* s = "pow(x, 2.0) + exp(y)";', []),
            ('const char* glsl = R"(\n  float a = atan(d.x, d.y);\n)";', []),
            ('const char* glsl = R"gl(\n  exp(")" );\n)gl";', []),
            ("char c = '('; float d = std::exp2(c);", ["exp2"]),
        ]
        for text, names in cases:
            with self.subTest(text=text):
                self.assertEqual([n for _, n in check_layers.libm_calls(text)], names)

    def test_lines_are_counted_through_comments_and_literals(self):
        text = '/* one\ntwo */\nconst char* s = R"(\n)";\nfloat a = std::acos(x);\n'
        self.assertEqual(list(check_layers.libm_calls(text)), [(5, "acos")])

    def test_only_the_maths_folder_may_call_them(self):
        with tempfile.TemporaryDirectory() as d:
            src = Path(d)
            for name in ("maths/Trig.cpp", "game/Spin.cpp", "platform/Wave.h", "game/notes.txt"):
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text("float f(float x) { return std::sin(x); }\n")
            found = list(check_layers.libm_problems(src))
            self.assertEqual(len(found), 2)
            self.assertTrue(found[0].startswith("game/Spin.cpp:1: sin()"))
            self.assertTrue(found[1].startswith("platform/Wave.h:1: sin()"))


if __name__ == "__main__":
    unittest.main()
