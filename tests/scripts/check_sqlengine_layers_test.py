#!/usr/bin/python3
"""The SQLEngine/ pipeline check on small trees: an include running back up the pipeline, an algebra-tree
name in an execution file, a member of an execution class (any class an ETree/ header declares,
templates included) defined outside ETree/ and a folder with no place fail, named by file, line and
text; includes down the pipeline or outside the engine pass."""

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
    # Down the pipeline, and outside the engine.
    ({"ETree/A.cpp": '#include "SQLEngine/DSIExt/B.h"\n#include "SQLEngine/Core/C.h"\n#include "DSI/Memory/D.h"\n'
                     '#include "SQLEngine/ETree/Tables/E.h"\n#include "Relational/F.h"\n'}, []),
    ({"Materializer/A.cpp": '#include "SQLEngine/AETree/B.h"\n#include "SQLEngine/ETree/C.h"\n'
                            '#include "SQLEngine/Indexes/D.h"\n#include "SQLEngine/AEOptimizer/E.h"\n'
                            '// #include "SQLEngine/Pipeline/F.h"\n'}, []),
    ({"AEBuilder/Value/A.cpp": '#include "SQLEngine/Parser/B.h"\n#include "../../AETree/C.h"\n'
                               '#include "SQLEngine/Metadata/D.h"\n#include "SQLEngine/AEManipulator/E.h"\n'}, []),
    ({"Pipeline/A.cpp": '#include "SQLEngine/Materializer/B.h"\n#include "SQLEngine/AEBuilder/C.h"\n'
                        '#include "SQLEngine/Parser/D.h"\n#include "SQLEngine/Metadata/E.h"\n'}, []),
    # ETree/Tables/ reads the operators' interface of ETree/Relational/, and nothing else there.
    ({"ETree/Tables/A.cpp": '#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"\n'
                            '#include "../Relational/ETRelationalRetriever.h"\n#include "SQLEngine/ETree/Relational/ETSort.h"\n'},
     [("ETree/Tables/A.cpp", 3, "ETree/Tables/ reads only the operators' interface of ETree/Relational/")]),
    # Back up the pipeline, by either form of include.
    ({"ETree/Relational/A.h": '#pragma once\n#include "SQLEngine/Materializer/ETMaterializer.h"\n'},
     [("ETree/Relational/A.h", 2, "ETree/ may not include Materializer/")]),
    ({"AETree/A.cpp": '  #  include <SQLEngine/AEBuilder/AEQueryScope.h>\n#include "../ETree/C.h"\n'},
     [("AETree/A.cpp", 1, "AETree/ may not include AEBuilder/"), ("AETree/A.cpp", 2, "AETree/ may not include ETree/")]),
    ({"DSIExt/A.cpp": '#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"\n#include "SQLEngine/Metadata/B.h"\n'},
     [("DSIExt/A.cpp", 1, "DSIExt/ may not include Pipeline/"), ("DSIExt/A.cpp", 2, "DSIExt/ may not include Metadata/")]),
    ({"AEManipulator/A.cpp": '#include "SQLEngine/AEOptimizer/B.h"\n',
      "AEOptimizer/A.cpp": '#include "SQLEngine/AEBuilder/AEBuildDepth.h"\n',
      "Indexes/A.cpp": '#include "SQLEngine/ETree/Value/B.h"\n'},
     [("AEManipulator/A.cpp", 1, "AEManipulator/ may not include AEOptimizer/"),
      ("AEOptimizer/A.cpp", 1, "AEOptimizer/ may not include AEBuilder/"), ("Indexes/A.cpp", 1, "Indexes/ may not include ETree/")]),
    # Algebra-tree names in execution files, but for the ground's own.
    ({"Core/AEJoinType.h": "#pragma once\nenum AEJoinType { AE_INNER_JOIN };\n",
      "ETree/A.h": "#pragma once\nclass AEQuery;\n// Built from an AEValueList.\nvoid Join(AEJoinType in_type);\n"},
     [("ETree/A.h", 2, "names the algebra-tree type AEQuery"), ("ETree/A.h", 3, "names the algebra-tree type AEValueList")]),
    # Members of execution classes defined outside ETree/; calls and base initialisers pass.
    ({"ETree/ETLike.h": "#pragma once\nclass ETLike\n{\n};\nstruct ETLikeFactory;\n",
      "Materializer/A.cpp": "ETLike::ETLike(int in_a)\n{\n}\nvoid ETLike::Evaluate()\n{\n    return ETLike::Make(1);\n}\n"
                            "Support::AutoPtr<ETLike> ETLike::Create(AEStatement& in_statement,\n"
                            "ETMaterializer::ETMaterializer()\n    : ETLike::Base(1)\n"},
     [("Materializer/A.cpp", 1, "a member of ETLike is defined outside ETree/"),
      ("Materializer/A.cpp", 4, "a member of ETLike is defined outside ETree/"),
      ("Materializer/A.cpp", 8, "a member of ETLike is defined outside ETree/")]),
    # Whatever their names, templates included: a class an ETree/ header declares and a member of
    # a template defined through its parameters; a nested class of a header is reached through
    # its outer class, and a forward declaration declares nothing.
    ({"ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h":
          "#pragma once\n    class HybridHashJoinAlgorithm : public IJoinAlgorithmAdapter\n    {\n"
          "        struct Bucket\n        {\n        };\n    };\n    class Forwarded;\n",
      "ETree/Tables/ETCellComparatorT.h": "#pragma once\n    template <typename T>\n    class ETCellComparatorT\n    {\n    };\n"
                                          "    template <typename T> struct ETKeyT\n    {\n    };\n",
      "Materializer/A.cpp": "bool HybridHashJoinAlgorithm::MoveNext()\n{\n}\n"
                            "template <typename T>\nint ETCellComparatorT<T>::Compare(const T& in_left)\n{\n}\n"
                            "template <>\nvoid ETKeyT<int>::Hash()\n{\n}\n"
                            "void Bucket::Clear()\n{\n}\nvoid Forwarded::Run()\n{\n}\n"},
     [("Materializer/A.cpp", 1, "a member of HybridHashJoinAlgorithm is defined outside ETree/"),
      ("Materializer/A.cpp", 5, "a member of ETCellComparatorT is defined outside ETree/"),
      ("Materializer/A.cpp", 9, "a member of ETKeyT is defined outside ETree/")]),
    # A folder or an included folder the pipeline does not place.
    ({"Planner/A.cpp": '#include "SQLEngine/Core/B.h"\n', "Parser/A.cpp": '#include "SQLEngine/Rewriter/B.h"\n'},
     [("Parser/A.cpp", 1, "SQLEngine/Rewriter has no place in the pipeline"),
      ("Planner/A.cpp", 0, "folder SQLEngine/Planner has no place in the pipeline")]),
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

    def test_each_file_against_the_pipeline_is_named(self):
        for files, expected in CASES:
            with self.subTest(files=sorted(files)):
                failures = sorted(self.failures(files))
                self.assertEqual(len(expected), len(failures), failures)
                for (name, line, part), failure in zip(sorted(expected), failures):
                    place = "SQLEngine/%s:%d: " % (name, line) if line else "SQLEngine/%s: " % name
                    self.assertTrue(failure.startswith(place), failure)
                    self.assertIn(part, failure)


if __name__ == "__main__":
    unittest.main()
