#pragma once
// value LIKE pattern [ESCAPE e]: the column's collation compiles the pattern into a matcher,
// built again only when the pattern or the escape may have changed; the last answer is kept
// while neither input may have changed.

#include "DSI/Client/ICollation.h"
#include "DSI/Client/ILikeMatcher.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETBinaryValueOperandsT.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"

namespace Talvo
{
namespace Support
{
    class SqlData;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETLikePredicate : public ETBinaryValueOperandNodeT<ETBooleanExpr>
    {
    public:
        /// What the predicate is compiled from: the type the operands were converted to, the
        /// collation of its column, and what the match value, and the pattern and escape, depend
        /// on.
        struct Description
        {
            const Support::SqlTypeMetadata* m_metadata;
            Support::SharedPtr<DSI::ICollation> m_collation;
            ETCacheDependencies m_matchDependencies;
            ETCacheDependencies m_patternDependencies;
        };

        /// The match value, the pattern and the escape (null without ESCAPE) were converted to
        /// in_description's type. The listeners learn of every relation and parameter the match
        /// value, and the pattern and escape, depend on. A null match value or pattern raises
        /// SEInvalidArgumentException.
        ETLikePredicate(const Description& in_description, bool in_isEmptyStringNull,
                        Support::SharedPtr<ETValueExpr> in_matchValue,
                        Support::SharedPtr<ETValueExpr> in_pattern,
                        Support::SharedPtr<ETValueExpr> in_escape);

        /// The same over a type and a collation of the caller's, with no dependencies, as over
        /// literals: the matcher is built once and the first answer kept.
        ETLikePredicate(const Support::SqlTypeMetadata& in_metadata, const Support::SharedPtr<DSI::ICollation>& in_collation,
                        bool in_isEmptyStringNull, Support::SharedPtr<ETValueExpr> in_matchValue,
                        Support::SharedPtr<ETValueExpr> in_pattern, Support::SharedPtr<ETValueExpr> in_escape);

        ~ETLikePredicate() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_LIKE_PREDICATE; }

        Support::talvo_wstring GetLogString() const override;

        /// The match value, the pattern, then the escape; so do Close and Reset.
        void Open() override;

        void Close() override;

        bool IsOpen() override;

        void Reset() override;

        /// An escape that is not one character, or is "_" or "%", raises SE_ERR_INVALID_ESC_CHAR
        /// when the matcher is built; a NULL escape gives UNKNOWN.
        ETBoolean Evaluate() override;

    private:
        class Listener : public ETCacheInvalidationListener
        {
        public:
            Listener() : ETCacheInvalidationListener(true) {}
        };

        // Builds the requests from the predicate's type.
        void Initialize(const Support::SqlTypeMetadata& in_metadata);

        // UNKNOWN for a NULL escape; otherwise the new matcher replaces the old one.
        bool RebuildMatcher();

        Support::DataRequest m_matchData;
        Support::DataRequest m_patternData;
        Support::AutoPtr<Support::DataRequest> m_escapeData;
        ETBoolean m_cachedAnswer;
        Listener m_patternListener;
        Listener m_matchListener;
        Support::SharedPtr<DSI::ICollation> m_collation;
        Support::AutoPtr<DSI::ILikeMatcher> m_matcher;
        Support::SharedPtr<ETValueExpr> m_escape;
        Support::SqlData* m_matchValueSqlData;
        Support::SqlData* m_patternValueSqlData;
        Support::SqlData* m_escapeSqlData;
        const bool m_isEmptyStringNull;
    };
}
}
