/*
 * Numbers the kinds of node that ETNode::GetNodeType reports. The codes are grouped in one
 * contiguous range per family, and each enumerator spells out its value, so adding or removing one
 * shifts no other code.
 */
#pragma once
// The execution-tree node-type codes: predicates 0 to 13, value expressions 14 to 44, relational
// operators 45 to 77, auxiliary nodes 78 to 86, statements 87 to 100. Gaps are codes no node
// reports.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    // The fixed underlying type can hold any talvo_int32, so a switch over the codes may meet a
    // value that has no enumerator. Two enumerators may legally share a number, so the compiler
    // does not report a duplicate by itself.
    enum ETNodeType : talvo_int32
    {
        // Codes 0 and 2 have no enumerator, so a zero-initialized ETNodeType matches no node.
        ET_NT_AND = 1,
        ET_NT_BOOLEAN_TRUE = 3,
        ET_NT_CHAR_QUANTIFIED_COMPARISON = 4,
        ET_NT_COMPARISON = 5,
        ET_NT_EXISTS_PREDICATE = 6,
        ET_NT_IN_SQ_PREDICATE = 7,
        ET_NT_IN_VL_PREDICATE = 8,
        ET_NT_LIKE_PREDICATE = 9,
        ET_NT_NOT = 10,
        ET_NT_NULL_PREDICATE = 11,
        ET_NT_OR = 12,
        ET_NT_QUANTIFIED_COMPARISON = 13,

        // In this range 14, 21, 25, 26, 34, 37 and 38 are unassigned.
        ET_NT_ADD = 15,
        ET_NT_AGGREGATE_FN = 16,
        ET_NT_BOOLEAN_VALUE_EXPR = 17,
        ET_NT_CACHED_VALUE_EXPR = 18,
        ET_NT_COLUMN_REF = 19,
        ET_NT_CONVERT = 20,
        ET_NT_DEFAULT = 22,
        ET_NT_DISTINCT_AGGREGATE_FN = 23,
        ET_NT_DIVIDE = 24,
        ET_NT_HASH_AGGR_FN_WRAPPER = 27,
        ET_NT_LITERAL = 28,
        ET_NT_MULTIPLY = 29,
        ET_NT_NATIVE_VALUE_EXPR = 30,
        ET_NT_NEGATE = 31,
        ET_NT_NULL = 32,
        ET_NT_PARAMETER = 33,
        ET_NT_SCALAR_FN = 35,
        // The list has a single code for CASE, although ETNodeVisitor has separate visits for the
        // searched and the simple form.
        ET_NT_CASE = 36,
        ET_NT_SIMPLE_WHEN_CLAUSE = 39,
        ET_NT_VALUE_SUBQUERY = 40,
        ET_NT_SUBTRACT = 41,
        ET_NT_UNPIVOT_GROUP_DEFINITION = 42,
        ET_NT_UNPIVOT_GROUP_DEFINITION_LIST = 43,
        ET_NT_VALUE_LIST = 44,

        // Both ends of this range are taken, by ET_NT_AGGREGATION and ET_NT_UNPIVOT. Inside it 46,
        // 57, 58, 59, 61, 63 and 76 are unassigned.
        ET_NT_AGGREGATION = 45,
        ET_NT_HASH_AGGREGATION = 47,
        ET_NT_RELATIONAL_CACHE = 48,
        ET_NT_CACHED_TABLE = 49,
        ET_NT_CONDITIONED_JOIN = 50,
        ET_NT_RELATIONAL_CONVERT = 51,
        ET_NT_CROSS_JOIN = 52,
        ET_NT_DISTINCT_MOVE = 53,
        ET_NT_DUMMY_TABLE = 54,
        ET_NT_FULL_OUTER_JOIN = 55,
        ET_NT_INDEX = 56,
        ET_NT_INDEXED_TABLE = 60,
        ET_NT_INNER_JOIN = 62,
        ET_NT_LEFT_OUTER_JOIN = 64,
        ET_NT_NATIVE_RELATIONAL_EXPR = 65,
        ET_NT_PROCEDURE = 66,
        ET_NT_PROJECT = 67,
        ET_NT_RIGHT_OUTER_JOIN = 68,
        ET_NT_SELECT = 69,
        ET_NT_SORT = 70,
        ET_NT_SUBQUERY = 71,
        ET_NT_TABLE = 72,
        ET_NT_TABLE_CONSTRUCTOR = 73,
        ET_NT_TOP = 74,
        ET_NT_UNION_ALL = 75,
        ET_NT_UNPIVOT = 77,

        // Code 79 is unassigned. ET_NT_HASH_AGGREGATE_FN belongs to this group, whereas
        // ET_NT_AGGREGATE_FN and ET_NT_HASH_AGGR_FN_WRAPPER are value expressions, so a range test
        // separates them.
        ET_NT_BOOKMARK_SOURCE_INTERSECTION = 78,
        ET_NT_CACHED_BOOKMARK_SOURCE = 80,
        ET_NT_HASH_AGGREGATE_FN = 81,
        ET_NT_INDEX_BOOKMARK_SOURCE = 82,
        ET_NT_SEEK_CONDITION_GENERATOR = 83,
        ET_NT_SET_CLAUSE = 84,
        ET_NT_SET_CLAUSE_LIST = 85,
        ET_NT_SORTED_BOOKMARK_SOURCE = 86,

        // This range has no gaps. Each modified-rows code is its plain statement's code plus one,
        // as 91 and 92 for insert. CREATE TABLE AS SELECT has a visit in ETNodeVisitor but no
        // separate code here.
        ET_NT_CREATE_INDEX_STATEMENT = 87,
        ET_NT_CREATE_TABLE_STATEMENT = 88,
        ET_NT_DROP_INDEX_STATEMENT = 89,
        ET_NT_DROP_TABLE_STATEMENT = 90,
        ET_NT_INSERT = 91,
        ET_NT_INSERT_MODIFIED_ROWS = 92,
        ET_NT_INSERT_DEFAULTS = 93,
        ET_NT_INSERT_DEFAULTS_MODIFIED_ROWS = 94,
        ET_NT_PROCEDURE_CALL = 95,
        ET_NT_QUERY = 96,
        ET_NT_SEARCHED_DELETE = 97,
        ET_NT_SEARCHED_DELETE_MODIFIED_ROWS = 98,
        ET_NT_SEARCHED_UPDATE = 99,
        ET_NT_SEARCHED_UPDATE_MODIFIED_ROWS = 100
    };
}
}
