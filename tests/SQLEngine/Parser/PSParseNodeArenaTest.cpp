// The node arena of a parse: aligned, non-overlapping memory across its blocks; nodes made in it
// are destroyed by delete and go with it; a parsed tree outlives its parser, and a clone its tree.

#include "SQLEngine/Parser/PSParseNodeArena.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParseTreePrinter.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestText.h"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PS_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PS_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef PS_TEST_ADDRESS_SANITIZER
#define PS_TEST_ADDRESS_SANITIZER 0
#endif

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

struct Allocation
{
    unsigned char* memory;
    size_t size;
};

/// Fills each allocation with its own byte, then checks that none overwrote another.
void ExpectApartAndAligned(const std::vector<Allocation>& in_allocations)
{
    for (size_t i = 0; i < in_allocations.size(); ++i)
    {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(in_allocations[i].memory) % alignof(std::max_align_t)) << i;
        std::memset(in_allocations[i].memory, static_cast<int>(i % 251), in_allocations[i].size);
    }
    for (size_t i = 0; i < in_allocations.size(); ++i)
    {
        for (size_t at = 0; at < in_allocations[i].size; ++at)
        {
            if (static_cast<unsigned char>(i % 251) != in_allocations[i].memory[at])
            {
                ADD_FAILURE() << "allocation " << i << " overwritten at " << at;
                return;
            }
        }
    }
}

TEST(PSParseNodeArenaTest, AllocationsAreAlignedAndApartAcrossBlocks)
{
    // Small and odd sizes, one larger than the first block and one larger than any block.
    const size_t sizes[] = {1, 24, 100, 17, 4000, 5000, 40, 70000, 8};
    PSParseNodeArena arena;
    std::vector<Allocation> allocations;
    for (int round = 0; round < 40; ++round)
    {
        for (size_t size : sizes)
        {
            allocations.push_back({static_cast<unsigned char*>(arena.Allocate(size)), size});
        }
    }
    ExpectApartAndAligned(allocations);
}

TEST(PSParseNodeArenaTest, AMovedArenaKeepsItsMemoryAndTheOtherStartsAnew)
{
    PSParseNodeArena first;
    std::vector<Allocation> allocations;
    allocations.push_back({static_cast<unsigned char*>(first.Allocate(64)), 64});
    PSParseNodeArena second(std::move(first));
    allocations.push_back({static_cast<unsigned char*>(first.Allocate(64)), 64});
    allocations.push_back({static_cast<unsigned char*>(second.Allocate(64)), 64});
    PSParseNodeArena third;
    third.Allocate(8);
    third = std::move(second);
    allocations.push_back({static_cast<unsigned char*>(third.Allocate(5000)), 5000});
    ExpectApartAndAligned(allocations);
}

TEST(PSParseNodeArenaTest, DeleteDestroysANodeOfTheArenaAndOneOfTheHeap)
{
    PSParseNodeArena arena;
    PSIdentifierParseNode child(talvo_wstring("a"), false);
    // Nine children move out of the node into memory of their own, which only the destructor
    // frees: the leak check sees a destructor that did not run.
    for (PSNonTerminalParseNode* node :
         {new (arena) PSNonTerminalParseNode(PS_NT_VALUE_LIST), new PSNonTerminalParseNode(PS_NT_VALUE_LIST)})
    {
        for (int i = 0; i < 9; ++i)
        {
            node->AddChild(&child);
        }
        PSParseNode* base = node;
        delete base;
    }
    PSParseNode* deleted = new (arena) PSLiteralParseNode(talvo_wstring("'text'"), PS_LITERAL_CHARSTR);
    delete deleted;
#if PS_TEST_ADDRESS_SANITIZER
    // A deleted node's memory stays with the arena, but a use of it is still caught.
    EXPECT_TRUE(__asan_address_is_poisoned(deleted));
#endif
}

TEST(PSParseNodeArenaTest, ATreeOutlivesItsParserAndACloneOutlivesTheTree)
{
    TalvoTest::ParserTestConnection connection;
    connection.Set(Talvo::DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE, "1");
    // The nested statement's nodes go into the same arena.
    for (const char* statement : {"SELECT a, {fn UCASE(b)} FROM t WHERE a = 1 OR a = ? OR b IN (1, 2, 3)",
                                  "{RETURN a FROM 'INSERT INTO t VALUES (1)'}"})
    {
        SCOPED_TRACE(statement);
        PSRootParseNode* root = PSParser::Parse(&connection, TalvoTest::ParserWide(statement), false);
        ASSERT_NE(nullptr, root);
        const std::string printed = TalvoTest::PrintParseTree(root->GetRootNode());
        PSParseNode* clone = root->GetRootNode()->Clone();
        delete root;
        EXPECT_EQ(printed, TalvoTest::PrintParseTree(clone));
        PSDeleteTree(clone);
    }
}
}
