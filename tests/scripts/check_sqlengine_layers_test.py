#!/usr/bin/python3
"""The SQLEngine/ pipeline check on small trees: an include running back up the pipeline, an algebra-tree
name in an execution file, a member of an execution class (any class an ETree/ header declares,
templates included, however the definition names it) defined outside ETree/ and a folder with no
place fail, named by file, line and text; includes down the pipeline or outside the engine pass."""

import importlib.util
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SPEC = importlib.util.spec_from_file_location("check_sqlengine_layers",
                                              os.path.join(ROOT, "scripts", "check-sqlengine-layers.py"))
check_sqlengine_layers = importlib.util.module_from_spec(SPEC)
# Known by name, so the check's worker processes find its functions.
sys.modules[SPEC.name] = check_sqlengine_layers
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
    # Members of execution classes defined outside ETree/, a declaration split over lines among
    # them; calls and base initialisers pass.
    ({"ETree/ETLike.h": "#pragma once\nclass ETLike\n{\npublic:\n    ETLike(int in_a);\n    void Evaluate();\n"
                        "    static int Make(int in_a);\n    static ETLike* Create(int in_statement, int in_b);\n"
                        "    struct Base\n    {\n        Base(int) {}\n    };\n};\nstruct ETLikeFactory;\n",
      "Materializer/A.cpp": '#include "SQLEngine/ETree/ETLike.h"\nETLike::ETLike(int in_a)\n{\n}\nvoid ETLike::Evaluate()\n{\n'
                            "    ETLike::Make(1);\n}\nETLike* ETLike::Create(int in_statement,\n                       int in_b)\n"
                            "{\n    return nullptr;\n}\nclass ETMaterializer : public ETLike::Base\n{\npublic:\n"
                            "    ETMaterializer();\n};\nETMaterializer::ETMaterializer()\n    : ETLike::Base(1)\n{\n}\n"},
     [("Materializer/A.cpp", 2, "a member of ETLike is defined outside ETree/"),
      ("Materializer/A.cpp", 5, "a member of ETLike is defined outside ETree/"),
      ("Materializer/A.cpp", 9, "a member of ETLike is defined outside ETree/")]),
    # Whatever their names, templates included: a class an ETree/ header declares, a member of a
    # template defined through its parameters and a nested class's member named through its outer
    # class. A class of the same name defined elsewhere, and one an ETree/ header only declares
    # ahead, pass.
    ({"ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h":
          "#pragma once\n    class IJoinAlgorithmAdapter\n    {\n    };\n"
          "    class HybridHashJoinAlgorithm : public IJoinAlgorithmAdapter\n    {\n    public:\n"
          "        bool MoveNext();\n        struct Bucket\n        {\n            void Clear();\n        };\n    };\n"
          "    class Forwarded;\n",
      "ETree/Tables/ETCellComparatorT.h": "#pragma once\n    template <typename T>\n    class ETCellComparatorT\n    {\n"
                                          "    public:\n        int Compare(const T& in_left);\n    };\n"
                                          "    template <typename T> struct ETKeyT\n    {\n        void Hash();\n    };\n",
      "Materializer/Forwarded.h": "#pragma once\nclass Forwarded\n{\npublic:\n    void Run();\n};\n",
      "Materializer/A.cpp": '#include "SQLEngine/ETree/Relational/JoinAlgorithms/HybridHashJoinAlgorithm.h"\n'
                            '#include "SQLEngine/ETree/Tables/ETCellComparatorT.h"\n#include "Forwarded.h"\n'
                            "bool HybridHashJoinAlgorithm::MoveNext()\n{\n    return false;\n}\n"
                            "template <typename T>\nint ETCellComparatorT<T>::Compare(const T& in_left)\n{\n    return 0;\n}\n"
                            "template <>\nvoid ETKeyT<int>::Hash()\n{\n}\n"
                            "void HybridHashJoinAlgorithm::Bucket::Clear()\n{\n}\n"
                            "namespace Other\n{\n    struct Bucket\n    {\n        void Clear();\n    };\n"
                            "    void Bucket::Clear()\n    {\n    }\n}\nvoid Forwarded::Run()\n{\n}\n"},
     [("Materializer/A.cpp", 4, "a member of HybridHashJoinAlgorithm is defined outside ETree/"),
      ("Materializer/A.cpp", 8, "a member of ETCellComparatorT is defined outside ETree/"),
      ("Materializer/A.cpp", 13, "a member of ETKeyT is defined outside ETree/"),
      ("Materializer/A.cpp", 17, "a member of HybridHashJoinAlgorithm::Bucket is defined outside ETree/")]),
    # However the definition names the class: fully qualified, through a namespace alias or a
    # typedef, split across lines after the class name; a static data member too. A class of
    # the same name in another namespace passes.
    ({"ETree/ETScan.h": "#pragma once\nnamespace Talvo\n{\nnamespace SQLEngine\n{\n    class ETScan\n    {\n    public:\n"
                        "        void Open();\n        void Close();\n        bool Next();\n        void Reset();\n"
                        "        static int s_count;\n    };\n}\n}\n",
      "Materializer/B.cpp": '#include "SQLEngine/ETree/ETScan.h"\nnamespace SE = Talvo::SQLEngine;\n'
                            "void Talvo::SQLEngine::ETScan::Open()\n{\n}\nvoid SE::ETScan::Close()\n{\n}\n"
                            "bool SE::ETScan\n    ::Next()\n{\n    return true;\n}\n"
                            "using Scan = SE::ETScan;\nvoid Scan::Reset()\n{\n}\n"
                            "int Talvo::SQLEngine::ETScan::s_count = 0;\n"
                            "namespace Other\n{\n    class ETScan\n    {\n        void Open();\n    };\n"
                            "    void ETScan::Open()\n    {\n    }\n}\n"},
     [("Materializer/B.cpp", 3, "a member of ETScan is defined outside ETree/"),
      ("Materializer/B.cpp", 6, "a member of ETScan is defined outside ETree/"),
      ("Materializer/B.cpp", 9, "a member of ETScan is defined outside ETree/"),
      ("Materializer/B.cpp", 15, "a member of ETScan is defined outside ETree/"),
      ("Materializer/B.cpp", 18, "a member of ETScan is defined outside ETree/")]),
    # A header that defines a member inline outside its class is read where a source includes
    # it; a source that sees ETree/ and that clang cannot read fails rather than passes unread; an
    # include through a macro is read too. A source that sees no ETree/ header is not read.
    ({"ETree/ETSort.h": "#pragma once\nclass ETSort\n{\npublic:\n    int Size() const;\n};\n",
      "Materializer/SortSize.h": '#pragma once\n#include "SQLEngine/ETree/ETSort.h"\n'
                                 "inline int ETSort::Size() const\n{\n    return 0;\n}\n",
      "Materializer/C.cpp": '#include "SortSize.h"\n',
      "Materializer/D.cpp": '#include "SQLEngine/Core/Names.h"\n#include "SortSize.h"\nUnknown value;\n',
      "Materializer/E.cpp": '#define SORT_HEADER "SQLEngine/ETree/ETSort.h"\n#include SORT_HEADER\n'
                            "int ETSort::Size() const\n{\n    return 1;\n}\n",
      "Materializer/F.cpp": '#include "SQLEngine/Core/Names.h"\nUnknown value;\n'},
     [("Materializer/SortSize.h", 3, "a member of ETSort is defined outside ETree/"),
      ("Materializer/D.cpp", 3, "clang could not read it"),
      ("Materializer/E.cpp", 3, "a member of ETSort is defined outside ETree/")]),
    # A folder or an included folder the pipeline does not place.
    ({"Planner/A.cpp": '#include "SQLEngine/Core/B.h"\n', "Parser/A.cpp": '#include "SQLEngine/Rewriter/B.h"\n'},
     [("Parser/A.cpp", 1, "SQLEngine/Rewriter has no place in the pipeline"),
      ("Planner/A.cpp", 0, "folder SQLEngine/Planner has no place in the pipeline")]),
]


def place_order(failure):
    """A failure's file, then its line as a number."""
    file, _, rest = failure.partition(":")
    line = rest.split(":")[0]
    return file, int(line) if line.isdigit() else 0


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as stream:
        stream.write(text)


class CheckSqlEngineLayersTest(unittest.TestCase):
    def failures(self, files):
        with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as headers:
            for name, text in files.items():
                write(os.path.join(root, "SQLEngine", name), text)
            # clang reads every source: an included header the case does not plant is an empty
            # one, beside the includer where the include is relative, else in a folder of its own.
            for name, text in files.items():
                folder = os.path.dirname(os.path.join(root, "SQLEngine", name))
                for _, _, include, quoted in check_sqlengine_layers.include_lines(os.path.join(folder, os.path.basename(name))):
                    beside = os.path.normpath(os.path.join(folder, include))
                    if os.path.exists(beside) or os.path.exists(os.path.join(root, include)):
                        continue
                    relative = quoted and include.split("/")[0] not in ("SQLEngine", "DSI")
                    write(beside if relative else os.path.join(headers, include), "#pragma once\n")
            return check_sqlengine_layers.check(root, [headers])

    def test_each_file_against_the_pipeline_is_named(self):
        for files, expected in CASES:
            with self.subTest(files=sorted(files)):
                failures = sorted(self.failures(files), key=place_order)
                self.assertEqual(len(expected), len(failures), failures)
                for (name, line, part), failure in zip(sorted(expected), failures):
                    place = "SQLEngine/%s:%d: " % (name, line) if line else "SQLEngine/%s: " % name
                    self.assertTrue(failure.startswith(place), failure)
                    self.assertIn(part, failure)


if __name__ == "__main__":
    unittest.main()
