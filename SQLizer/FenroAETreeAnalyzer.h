#pragma once
// The driver's reshaping of the scope tree where the server cannot write a construct directly:
// nested joins and, on older servers, unions as derived tables; inner joins whose condition is
// not a chain of equalities with their condition in WHERE; the left operand of a set operation
// that must stand apart from it, and on older servers a grouped query under DISTINCT, as derived
// tables.

#include "SQLizer/SQLizerAETreeAnalyzer.h"

namespace Talvo
{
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

        const FenroSettings& m_settings;
    };
}
}
