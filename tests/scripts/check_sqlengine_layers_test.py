#!/usr/bin/python3
"""The SQLEngine/ pipeline check on small trees: an include running back up, a builder header the tree
does not call back and a second way into the materializer fail, named by file, line and include;
includes down the pipeline or outside the engine pass."""

import importlib.util
import os
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPEC = importlib.util.spec_from_file_location("check_sqlengine_layers",
                                              os.path.join(ROOT, "scripts", "check-sqlengine-layers.py"))
check_sqlengine_layers = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check_sqlengine_layers)

# (files under SQLEngine/ and their text, the failures expected as (file, line, text in the failure))
CASES = [
    ({"ETree/A.cpp": '#include "SQLEngine/DSIExt/B.h"\n#include "SQLEngine/Core/C.h"\n#include "DSI/Memory/D.h"\n'
                     '#include "SQLEngine/ETree/Tables/E.h"\n#include "Relational/F.h"\n'}, []),
    ({"ETree/Relational/A.h": '#pragma once\n#include "SQLEngine/AETree/AENode.h"\n'},
     [("ETree/Relational/A.h", 2, '"SQLEngine/AETree/AENode.h": ETree/ may not include AETree/')]),
    ({"ETree/A.cpp": '  #  include <SQLEngine/AEBuilder/B.h>\n#include "../Materializer/C.h"\n'},
     [("ETree/A.cpp", 1, "ETree/ may not include AEBuilder/"), ("ETree/A.cpp", 2, "ETree/ may not include Materializer/")]),
    ({"Materializer/A.cpp": '#include "SQLEngine/AETree/B.h"\n#include "SQLEngine/ETree/C.h"\n'
                            '#include "SQLEngine/DSIExt/D.h"\n#include "SQLEngine/Core/E.h"\n'
                            '#include "SQLEngine/AEManipulator/G.h"\n// #include "SQLEngine/AEOptimizer/F.h"\n'}, []),
    ({"Materializer/Statement/A.cpp": '#include "SQLEngine/AEOptimizer/B.h"\n#include "SQLEngine/Parser/C.h"\n'
                                      '#include "SQLEngine/AEBuilder/D.h"\n'},
     [("Materializer/Statement/A.cpp", 2, "Materializer/ may not include Parser/"),
      ("Materializer/Statement/A.cpp", 3, "Materializer/ may not include AEBuilder/")]),
    ({"AETree/A.cpp": '#include "SQLEngine/AEBuilder/AEQueryScope.h"\n#include "../AEBuilder/AEQTableName.h"\n'
                      '#include "SQLEngine/AEBuilder/Value/AEScalarFnMetadataFactory.h"\n'}, []),
    ({"AETree/Value/A.cpp": '#include "SQLEngine/AEBuilder/AEInvalidAetException.h"\n'},
     [("AETree/Value/A.cpp", 1, "AETree/ reads AEBuilder/ only through")]),
    ({"DSIExt/A.cpp": '#include "SQLEngine/Materializer/ETTalvoMaterializer.h"\n',
      "DSIExt/B.cpp": '#include "SQLEngine/Materializer/ETTalvoMaterializer.h"\n'}, []),
    ({"DSIExt/A.cpp": '#include "SQLEngine/Materializer/ETTalvoMaterializer.h"\n',
      "DSIExt/B.cpp": '#include "SQLEngine/Materializer/ETMaterializerUtils.h"\n'},
     [("DSIExt/A.cpp", 1, "through one header, not several"), ("DSIExt/B.cpp", 1, "through one header, not several")]),
]


class CheckSqlEngineLayersTest(unittest.TestCase):
    def failures(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, "SQLEngine", name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as stream:
                    stream.write(text)
            return check_sqlengine_layers.check(root)

    def test_each_include_against_the_pipeline_is_named(self):
        for files, expected in CASES:
            with self.subTest(files=sorted(files)):
                failures = sorted(self.failures(files))
                self.assertEqual(len(expected), len(failures), failures)
                for (name, line, part), failure in zip(sorted(expected), failures):
                    self.assertTrue(failure.startswith("SQLEngine/%s:%d: " % (name, line)), failure)
                    self.assertIn(part, failure)


if __name__ == "__main__":
    unittest.main()
