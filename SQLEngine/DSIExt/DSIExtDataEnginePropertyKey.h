#pragma once
// Keys of the SQL engine's data-engine properties. 1 and 12 to 16 name no property.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    enum DSIExtDataEnginePropertyKey : talvo_uint32
    {
        /// "Y" (any case): empty strings count as NULL.
        DSIEXT_DATAENGINE_EMPTY_STRING_IS_NULL = 0,
        /// "Y": cache the results of relational nodes.
        DSIEXT_DATAENGINE_USE_RESULT_CACHE = 2,
        /// "Y": run the optimizer passes.
        DSIEXT_DATAENGINE_OPTIMIZE = 3,
        /// Bit mask of algebra-tree dumps (32-bit unsigned).
        DSIEXT_DATAENGINE_LOG_AETREE = 4,
        /// "Y": coalesce duplicate GROUP BY expressions.
        DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY = 5,
        /// "Y": parse without the connection's limits.
        DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS = 6,
        /// "Y": dump every parse tree.
        DSIEXT_DATAENGINE_LOG_PARSETREE = 7,
        /// "Y": dump every execution tree.
        DSIEXT_DATAENGINE_LOG_ETREE = 8,
        /// "Y": push filters into tables and use their indexes.
        DSIEXT_DATAENGINE_USE_DSII_INDEXES = 9,
        /// Consulted when picking the indexes a pushed filter may use.
        DSIEXT_DATAENGINE_FILTER_INDEXES = 10,
        /// "Y": context-typed parameters get at least the connection's literal lengths.
        DSIEXT_DATAENGINE_EXPAND_PARAM_SIZES = 11,
        /// "Y" (any case): the exponent of POWER is a DOUBLE.
        DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT = 17,
        /// "Y": parameters are pushed during execution.
        DSIEXT_DATAENGINE_PUSH_PARAMS_DURING_EXECUTE = 18
    };
}
}
