#pragma once
// The differential test's generator: from a seed, small tables and queries over them, each query
// written twice, once for the engine and once for SQLite, where the two dialects differ.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace LogicTest
{
    /// One SQL text in each dialect.
    struct Dialects
    {
        std::string engine;
        std::string sqlite;
    };

    enum class ColumnType
    {
        INTEGER,
        BIGINT,
        DOUBLE,
        VARCHAR
    };

    struct GenColumn
    {
        std::string name;
        ColumnType type;
    };

    struct GenTable
    {
        std::string name;
        std::vector<GenColumn> columns;
        /// Literal texts, the same in both dialects ("NULL" for a null).
        std::vector<std::vector<std::string>> rows;
    };

    struct GenQuery
    {
        Dialects sql;
        /// The runner's type letter of each output column (I, R or T).
        std::string types;
        /// ORDER BY covers every output column: the rows compare in order.
        bool ordered = false;
        /// How many WHERE conjuncts and subqueries the query was drawn with, masked or not.
        size_t conjuncts = 0;
        size_t subqueries = 0;
    };

    /// What a shrunk query leaves out of the one its seed draws. The draws stay the same, so a
    /// site keeps its number whatever else is left out.
    struct ShrinkMask
    {
        /// WHERE conjuncts, numbered in the order drawn over every WHERE of the query.
        std::set<size_t> droppedConjuncts;
        /// Subqueries that lose their WHERE, numbered in the order drawn.
        std::set<size_t> simplifiedSubqueries;
        /// Output columns, by position, of every part of a union.
        std::set<size_t> droppedItems;
        /// The ORDER BY and the row limit with it.
        bool dropOrder = false;
    };

    struct GenCase
    {
        uint64_t seed = 0;
        std::vector<GenTable> tables;
        std::vector<GenQuery> queries;
    };

    /// CREATE TABLE, then one INSERT of every row when there are rows.
    std::vector<Dialects> TableStatements(const GenTable& in_table);

    /// The tables and in_queries queries of one seed; the same seed gives the same case on every
    /// machine.
    GenCase GenerateCase(uint64_t in_seed, size_t in_queries);

    /// Query in_index of the seed's case, with what in_mask leaves out.
    GenQuery GenerateQuery(uint64_t in_seed, size_t in_index, const ShrinkMask& in_mask);
}
