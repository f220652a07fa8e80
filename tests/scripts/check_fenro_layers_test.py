#!/usr/bin/python3
"""The Fenro/ layer check on small trees: each include against the order fails, named by file, line
and include; includes downwards or inside a folder pass."""

import importlib.util
import os
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPEC = importlib.util.spec_from_file_location("check_fenro_layers", os.path.join(ROOT, "scripts", "check-fenro-layers.py"))
check_fenro_layers = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check_fenro_layers)

# (file under Fenro/, its text, the failures expected, as (line, text in the failure) pairs)
CASES = [
    ("Utils/A.cpp", '#include "Fenro/Utils/B.h"\n#include "Support/X.h"\n', []),
    ("DataEngine/A.cpp", '#include "Fenro/Utils/B.h"\n#include "Fenro/HiveClient/C.h"\n', []),
    ("Core/A.h", '#pragma once\n#include "Fenro/HiveClient/IFenroHiveClient.h"\n',
     [(2, '#include "Fenro/HiveClient/IFenroHiveClient.h": Core/ may not include HiveClient/')]),
    ("HiveClient/A.cpp", '#include "Fenro/Core/B.h"\n  #  include <Fenro/DataEngine/C.h>\n',
     [(2, "#  include <Fenro/DataEngine/C.h>: HiveClient/ may not include DataEngine/")]),
    ("Core/B.cpp", '#include "../DataEngine/C.h"\n#include "../Utils/D.h"\n#include "E.h"\n',
     [(1, '#include "../DataEngine/C.h": Core/ may not include DataEngine/')]),
    ("SQLizer/A.cpp", '// #include "Fenro/DataEngine/C.h"\n#include "Fenro/Nowhere/D.h"\n',
     [(2, "Fenro/Nowhere has no place in the layer order")]),
]


class CheckFenroLayersTest(unittest.TestCase):
    def failures(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, "Fenro", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as stream:
                    stream.write(text)
            return check_fenro_layers.check(root)

    def test_each_include_against_the_order_is_named(self):
        for name, text, expected in CASES:
            with self.subTest(name=name):
                failures = self.failures({name: text})
                self.assertEqual(len(expected), len(failures), failures)
                for (line, part), failure in zip(expected, failures):
                    self.assertTrue(failure.startswith("Fenro/%s:%d: " % (name, line)), failure)
                    self.assertIn(part, failure)

    def test_a_folder_without_a_place_fails(self):
        failures = self.failures({"Extra/A.cpp": '#include "Fenro/Utils/B.h"\n'})
        self.assertEqual(["Fenro/Extra/A.cpp: folder Fenro/Extra has no place in the layer order"], failures)


if __name__ == "__main__":
    unittest.main()
