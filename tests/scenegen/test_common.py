"""The building blocks every scenegen module writes its objects with: the committed files
depend on their rounding, key order and layout."""

import json
import os
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))

from scenegen.common import comp, obj, r, write  # noqa: E402


class RoundingTest(unittest.TestCase):
    def test_floats_round_to_four_places_through_lists_and_tuples(self):
        cases = [
            (0.123456, 0.1235),
            (1 / 3, 0.3333),
            (-2.00004, -2.0),
            (7, 7),  # whole numbers stay whole: 7, not 7.0, in the file
            ("0.123456", "0.123456"),
            (True, True),
            ([0.11111, (2, 0.99999)], [0.1111, [2, 1.0]]),
            ((), []),
        ]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(r(value), expected)
                self.assertEqual(type(r(value)), type(expected))


class ObjectTest(unittest.TestCase):
    def test_fields_come_in_a_fixed_order_and_unset_ones_are_left_out(self):
        o = obj("Crate", children=[obj("Look")], components=[comp("BoxCollider")],
                scale=(1, 2, 3), rotation=None, position=(0.123456, 0, 0), layer=0, tag="Ground",
                active=False)
        self.assertEqual(list(o), ["name", "tag", "layer", "active", "position", "scale",
                                   "components", "children"])
        self.assertEqual(o["position"], [0.1235, 0, 0])
        self.assertEqual(obj("Empty", components=[], children=[]), {"name": "Empty"})

    def test_component_fields_are_rounded(self):
        self.assertEqual(comp("Rigidbody", mass=1.234567, drag=[0.00001, 2]),
                         {"type": "Rigidbody", "mass": 1.2346, "drag": [0.0, 2]})


class WriteTest(unittest.TestCase):
    def test_one_space_indent_a_final_newline_and_folders_made(self):
        with tempfile.TemporaryDirectory() as out:
            path = os.path.join(out, "scenes", "deep", "A.json")
            doc = {"name": "A", "position": [1, 2.5], "children": []}
            write(path, doc)
            text = Path(path).read_text()
            self.assertEqual(text, '{\n "name": "A",\n "position": [\n  1,\n  2.5\n ],\n'
                             ' "children": []\n}\n')
            self.assertEqual(json.loads(text), doc)


if __name__ == "__main__":
    unittest.main()
