// The tree dumps: the outline's indentation, the DOT file's edges and labels, and the DOT file
// made owner-only and never through a symbolic link.

#include "AETreeTestNodes.h"

#include "SQLEngine/AETree/AETreeLog.h"
#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace AETreeLogTestScope
{
using namespace AETreeTest;

namespace
{
    /// A node with a log string of its own and any children.
    class NamedBase : public AENodeListT<AENode, AENode, Owned>
    {
    public:
        explicit NamedBase(const char* in_name) : m_name(in_name) {}
        NamedBase(const NamedBase& in_other) : AENodeListT(in_other), m_name(in_other.m_name) {}

        // Each node prints its own name, so the expected dumps below can be read straight off the
        // tree.
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(m_name.c_str()); }

        std::string m_name;
    };

    class Named : public NamedBase
    {
    public:
        explicit Named(const char* in_name) : NamedBase(in_name) {}
        void AcceptVisitor(AENodeVisitor& in_visitor) override { in_visitor.DefaultVisit(this); }
        Named* Clone() const override { return new Named(*this); }
        AENodeType GetNodeType() const override { return AE_NT_SET_CLAUSE_LIST; }
    };

    // Takes the children by value and moves each one on, so the caller's pointers are given up and
    // the finished tree has one owner, the returned pointer.
    Owned Node(const char* in_name, std::vector<Owned> in_children = {})
    {
        // The node stays in an AutoPtr while children are added, so a throw from AddNode still
        // frees it; Detach then hands it over as a plain AENode owner.
        AutoPtr<Named> node(new Named(in_name));
        for (Owned& child : in_children)
        {
            node->AddNode(std::move(child));
        }
        return Owned(node.Detach());
    }

    /// R with children A (A1, A2) and B.
    Owned SampleTree()
    {
        // Children are pushed one by one because a braced list would copy its elements, while
        // push_back can move them.
        std::vector<Owned> a;
        a.push_back(Node("A1"));
        a.push_back(Node("A2"));
        std::vector<Owned> r;
        r.push_back(Node("A", std::move(a)));
        r.push_back(Node("B"));
        return Node("R", std::move(r));
    }
}

class AETreeLogTest : public ::testing::Test
{
protected:
    // Must be set before a log is constructed, so that the dump lands in this test's own
    // directory; the final 1 overwrites a value already in the environment.
    void SetUp() override { ASSERT_EQ(0, ::setenv("LogPath", m_dir.Path().c_str(), 1)); }

    // Runs before m_dir is destroyed, so the variable does not outlive the directory it names.
    void TearDown() override { ::unsetenv("LogPath"); }

    /// The file log appends: each outline goes to a file of its own.
    std::string DumpOutline(AENode* in_root, const char* in_fileName)
    {
        {
            // The inner block ends the log's life before the file is read back, so output written
            // or flushed on destruction is included.
            AETreeLog log{Support::talvo_wstring(in_fileName)};
            log.DumpToLog(in_root);
        }
        return TalvoTest::ReadFileText(m_dir.File(in_fileName));
    }

    // The name is fixed, so a second dump in one test meets the file left by the first; the exact
    // comparisons then also show that the old graph was replaced.
    std::string DumpGraph(AENode* in_root)
    {
        {
            AEGraphVizLog log(Support::talvo_wstring("tree.dot"));
            log.DumpToLog(in_root);
        }
        return TalvoTest::ReadFileText(m_dir.File("tree.dot"));
    }

    TalvoTest::TempDirectory m_dir;
};

TEST_F(AETreeLogTest, TheOutlineIndentsEachLevelByFourBlanks)
{
    Owned tree = SampleTree();
    EXPECT_EQ("R\n    A\n        A1\n        A2\n    B\n", DumpOutline(tree.Get(), "AETree.log"));
    Owned single = Node("only");
    EXPECT_EQ("only\n", DumpOutline(single.Get(), "single.log"));
}

TEST_F(AETreeLogTest, TheGraphHasAnEdgeAndALabelPerChild)
{
    std::vector<Owned> children;
    children.push_back(Node("A"));
    children.push_back(Node("B"));
    Owned root = Node("R", std::move(children));
    // A node's identifier is its log string followed by a running number: the root R is 1, its
    // children A and B are 2 and 3. The label keeps the bare string.
    EXPECT_EQ("digraph query {\n"
              "\"R1\" -> \"A2\"\n"
              "\"A2\"[label = \"A\"]\n"
              "\"R1\" -> \"B3\"\n"
              "\"B3\"[label = \"B\"]\n"
              "}\n",
              DumpGraph(root.Get()));
    // Labels are written along with the edge to a child, so a root without children leaves the
    // graph empty.
    Owned single = Node("only");
    EXPECT_EQ("digraph query {\n}\n", DumpGraph(single.Get()));
    Owned tree = SampleTree();
    // Numbering goes level by level: both children of R get 2 and 3 before A's children get 4 and
    // 5. "A14" is therefore node A1 with number 4, and "A25" is A2 with number 5.
    EXPECT_EQ("digraph query {\n"
              "\"R1\" -> \"A2\"\n\"A2\"[label = \"A\"]\n"
              "\"R1\" -> \"B3\"\n\"B3\"[label = \"B\"]\n"
              "\"A2\" -> \"A14\"\n\"A14\"[label = \"A1\"]\n"
              "\"A2\" -> \"A25\"\n\"A25\"[label = \"A2\"]\n"
              "}\n",
              DumpGraph(tree.Get()));
}

TEST_F(AETreeLogTest, NodesOfOneLogStringStayApart)
{
    std::vector<Owned> children;
    children.push_back(Node("X"));
    children.push_back(Node("X"));
    Owned root = Node("X", std::move(children));
    // The number alone separates the three nodes; without it, X would appear as one node with
    // edges to itself.
    EXPECT_EQ("digraph query {\n"
              "\"X1\" -> \"X2\"\n\"X2\"[label = \"X\"]\n"
              "\"X1\" -> \"X3\"\n\"X3\"[label = \"X\"]\n"
              "}\n",
              DumpGraph(root.Get()));
}

TEST_F(AETreeLogTest, TheGraphFileIsOwnerOnlyAndReplacesAPlainFile)
{
    { std::ofstream(m_dir.File("tree.dot")) << "old text that is longer than the graph\n"; }
    ::chmod(m_dir.File("tree.dot").c_str(), 0644);
    Owned single = Node("only");
    // An exact match proves that no tail of the longer old text survives.
    EXPECT_EQ("digraph query {\n}\n", DumpGraph(single.Get()));
    ::unlink(m_dir.File("tree.dot").c_str());
    // The file was unlinked first, so the mode checked below belongs to a file the dump itself
    // created and not to the one set to 0644.
    DumpGraph(single.Get());
    struct stat info;
    ASSERT_EQ(0, ::stat(m_dir.File("tree.dot").c_str(), &info));
    // The mask drops the file type bits, leaving only the permissions for owner, group and others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

TEST_F(AETreeLogTest, APlantedSymbolicLinkIsNotFollowed)
{
    const std::string target = m_dir.File("elsewhere.txt");
    { std::ofstream(target) << "keep\n"; }
    // The link takes the very name DumpGraph writes to, so opening it the ordinary way would
    // overwrite the target.
    ASSERT_EQ(0, ::symlink(target.c_str(), m_dir.File("tree.dot").c_str()));
    Owned single = Node("only");
    // The throw alone is not enough: the target is read afterwards to show that it was not
    // truncated before the failure.
    EXPECT_ANY_THROW(DumpGraph(single.Get()));
    EXPECT_EQ("keep\n", TalvoTest::ReadFileText(target));
}

TEST_F(AETreeLogTest, ANullRootFailsItsAssertion)
{
    AEGraphVizLog log(Support::talvo_wstring("tree.dot"));
    EXPECT_THROW(log.DumpToLog(nullptr), std::runtime_error);
}
}
