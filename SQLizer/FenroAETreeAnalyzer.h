#pragma once
// The driver's reshaping of the scope tree where the server cannot write a construct directly:
// a join on the right of another (or below a right or full outer join, with its condition in
// WHERE) and, on older servers, unions as derived tables, while a left-deep chain of joins stays
// flat; inner joins whose condition is not a chain of equalities with their condition in WHERE;
// the left operand of a set operation that must stand apart from it, and on older servers a
// grouped query under DISTINCT, as derived tables.

#include "SQLizer/SQLizerAETreeAnalyzer.h"

#include <unordered_map>
#include <unordered_set>

namespace Talvo
{
namespace SQLEngine
{
    class AEJoin;
}

namespace Fenro
{
    class FenroSettings;

    class FenroAETreeAnalyzer : public SQLizer::SQLizerAETreeAnalyzer
    {
    public:
        /// in_settings is not owned.
        explicit FenroAETreeAnalyzer(const FenroSettings& in_settings) : m_settings(in_settings) {}

        void AnalyzeBeforeQueryScopeConstruction(SQLEngine::AENode* in_node) override;
        void AnalyzeDuringQueryScopeConstruction(SQLEngine::AENode* in_node, SQLizer::SQLizerQueryScope& io_scope) override;
        void AnalyzeQueryScopeAfterConstruction(SQLizer::SQLizerQueryScope* in_scope) override;

        /// Registers the union as a derived table where the server's Hive version needs one.
        void AnalyzeUnion(SQLEngine::AENode* in_union);

    private:
        /// Servers below Hive 1.2 write neither UNION DISTINCT nor DISTINCT beside GROUP BY.
        bool IsBelowHive12() const;

        /// Whether a join inside another join (a cross join too) is written as a derived table
        /// rather than in its parent's chain.
        bool IsDerivedTableInParentJoin(SQLEngine::AEJoin* in_join);

        /// Whether a right or full outer join lies above in_node along the left edge of its chain,
        /// within the derived table the chain stands in.
        bool IsBelowNullingJoin(const SQLEngine::AENode* in_node);

        const FenroSettings& m_settings;

        /// IsBelowNullingJoin's answers by join, so that a chain is walked once.
        std::unordered_map<const SQLEngine::AENode*, bool> m_isBelowNullingJoin;

        /// The joins registered as derived tables.
        std::unordered_set<const SQLEngine::AENode*> m_derivedJoins;
    };
}
}
