#pragma once
// For the SQL generator's tests: statements parsed and built over a small catalog of every SQL
// type, then generated. The tables are the builders' t and u, and all_types with a column per
// type: c_char, c_varchar, c_longvarchar, c_wchar, c_wvarchar, c_wlongvarchar, c_bit, c_tinyint,
// c_smallint, c_integer, c_bigint, c_real, c_float, c_double, c_decimal, c_numeric, c_binary,
// c_varbinary, c_longvarbinary, c_date, c_time, c_timestamp, c_guid.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"
#include "SQLEngine/DSIExt/EngineTestSupport.h"
#include "common/SmallStack.h"

#include "Fenro/Utils/FenroSettings.h"
#include "SQLizer/SQLizerAETreeAnalyzer.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerPropertyManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace SQLizerTest
{
    using namespace RelationalTest;
    using Talvo::Fenro::FenroSettings;
    using Talvo::SQLizer::SQLizerAETreeAnalyzer;
    using Talvo::SQLizer::SQLizerBase;

    /// The nodes of one kind under in_root, depth first, children in order.
    inline std::vector<AENode*> NodesOf(AENode* in_root, AENodeType in_type)
    {
        std::vector<AENode*> found;
        std::vector<AENode*> work{in_root};
        while (!work.empty())
        {
            AENode* node = work.back();
            work.pop_back();
            if (nullptr == node)
            {
                continue;
            }
            if (in_type == node->GetNodeType())
            {
                found.push_back(node);
            }
            for (size_t i = node->GetChildCount(); i > 0; --i)
            {
                work.push_back(node->GetChild(i - 1));
            }
        }
        return found;
    }

    /// The node of one kind after in_skip others of it, depth first; null when there is none.
    inline AENode* FirstOf(AENode* in_root, AENodeType in_type, size_t in_skip = 0)
    {
        const std::vector<AENode*> nodes = NodesOf(in_root, in_type);
        return (in_skip < nodes.size()) ? nodes[in_skip] : nullptr;
    }

    /// "error <Key>", and for an InvalidOperation the operation it names.
    inline std::string GenerationError(const Talvo::Support::ErrorException& in_error)
    {
        const std::string key = TextOf(in_error.GetMessageKeyOrText());
        std::string error = "error " + key;
        if (((nullptr != dynamic_cast<const SEInvalidOperationException*>(&in_error)) ||
             ("FenroUntranslatableConstruct" == key)) &&
            !in_error.GetMessageParams().empty())
        {
            error += " " + TextOf(in_error.GetMessageParams().at(0).GetText());
        }
        return error;
    }

    /// The first steps of Generate: names, scopes, states.
    inline void InitializeManagers(SQLizerBase& io_sqlizer)
    {
        io_sqlizer.GetNameManager()->Initialize();
        io_sqlizer.GetQueryScopeManager()->Initialize();
        io_sqlizer.GetStateManager()->Initialize();
    }

    /// The table of every SQL type, named as the header says.
    inline FixtureTable AllTypesTable()
    {
        return {{"main", "s", "all_types",
                 {{"c_char", SQL_CHAR},
                  {"c_varchar", SQL_VARCHAR},
                  {"c_longvarchar", SQL_LONGVARCHAR},
                  {"c_wchar", SQL_WCHAR},
                  {"c_wvarchar", SQL_WVARCHAR},
                  {"c_wlongvarchar", SQL_WLONGVARCHAR},
                  {"c_bit", SQL_BIT},
                  {"c_tinyint", SQL_TINYINT},
                  {"c_smallint", SQL_SMALLINT},
                  {"c_integer", SQL_INTEGER},
                  {"c_bigint", SQL_BIGINT},
                  {"c_real", SQL_REAL},
                  {"c_float", SQL_FLOAT},
                  {"c_double", SQL_DOUBLE},
                  {"c_decimal", SQL_DECIMAL},
                  {"c_numeric", SQL_NUMERIC},
                  {"c_binary", SQL_BINARY},
                  {"c_varbinary", SQL_VARBINARY},
                  {"c_longvarbinary", SQL_LONGVARBINARY},
                  {"c_date", SQL_TYPE_DATE},
                  {"c_time", SQL_TYPE_TIME},
                  {"c_timestamp", SQL_TYPE_TIMESTAMP},
                  {"c_guid", SQL_GUID}}},
                {{10}, {20}, {}, {10, -1, -1, 20}, {20, -1, -1, 40}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                 {0, 18, 4}, {0, 10, 2}, {8}, {16}, {}, {}, {}, {0, 6}, {}}};
    }

    /// The generic generator with the driver's generation properties: no AS before correlation
    /// names, names for qualified tables, aliases for every derived column, one alias for the
    /// linked columns of set operations; correlation names back-quoted unless plain.
    class FrameSQLizer : public SQLizerBase
    {
    public:
        FrameSQLizer(Talvo::SQLEngine::DSIExtSqlDataEngine* in_engine, Talvo::SQLEngine::AENode* in_root,
                     Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer> in_analyzer, const FenroSettings& in_settings,
                     const std::string& in_currentCatalog, bool in_isDriverProperties)
            : SQLizerBase(in_engine, in_root, std::move(in_analyzer), nullptr, in_settings, in_currentCatalog)
        {
            using namespace Talvo::SQLizer;
            if (in_isDriverProperties)
            {
                GetPropertyManager()->RemoveGlobalProperty(SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME);
                GetPropertyManager()->RemoveGlobalProperty(SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME);
                GetPropertyManager()->SetGlobalProperty(SQLIZER_PROP_CORR_NAME_FOR_QUALIFIED_TABLES);
                GetPropertyManager()->SetGlobalProperty(SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES);
                GetPropertyManager()->SetGlobalProperty(SQLIZER_PROP_SHARE_LINKED_COLUMN_ALIASES);
            }
        }

        void QuoteCorrIdentifier(std::string& io_name) override { BackQuoteUnlessPlain(io_name); }
    };

    /// One statement's world: the builders' fixture with all_types added, settings the test may
    /// change before Sqlize, and the generator of the last statement.
    class SQLizerWorld : public FixtureWorld
    {
    public:
        SQLizerWorld() : m_settings(&m_capabilityLock, &m_errorEmulationLock, &m_cloudFetchTestLock)
        {
            TalvoTest::InstallEngineTypes();
            m_engine.m_fixtureTables.push_back(AllTypesTable());
            // The server's integer types, which the driver's type information names.
            for (const auto& type : {std::make_pair("BIGINT", SQL_BIGINT), std::make_pair("SMALLINT", SQL_SMALLINT),
                                     std::make_pair("TINYINT", SQL_TINYINT)})
            {
                m_engine.m_typeRows.push_back(TalvoTest::TypeRow(type.first, type.second));
            }
        }

        /// The analyzer the next generator takes; the base analyzer when null.
        std::function<Talvo::SQLizer::SQLizerAETreeAnalyzer*()> m_makeAnalyzer;

        /// The generic generator's own properties instead of the driver's.
        bool m_isDriverProperties = true;

        /// The connection's current catalog as the next generator is given it.
        std::string m_currentCatalog = "main";

        /// Builds in_sql's statement; "" when it is built, else its refusal as the builders'
        /// corpus writes it. Unlike Build, the tree is not printed: deep trees stay cheap.
        std::string Prepare(const std::string& in_sql)
        {
            m_sqlizer.reset();
            m_built = Talvo::Support::AutoPtr<AEStatement>();
            m_root.reset();
            try
            {
                m_root.reset(PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
                if (!m_root)
                {
                    return "no tree";
                }
                m_built = AEAetBuilder::Build(m_root->GetRootNode(), &m_engine);
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                return TalvoTest::CorpusError(ErrorClass(e), e);
            }
            Talvo::Support::AutoPtr<SQLizerAETreeAnalyzer> analyzer(m_makeAnalyzer ? m_makeAnalyzer()
                                                                                   : new SQLizerAETreeAnalyzer());
            m_sqlizer.reset(new FrameSQLizer(&m_engine, m_built.Get(), std::move(analyzer), m_settings,
                                             m_currentCatalog, m_isDriverProperties));
            return "";
        }

        /// The text the last prepared statement generates, or "error" and its key (and for
        /// InvalidOperation the operation it names).
        std::string Generate()
        {
            try
            {
                std::string text;
                m_sqlizer->Generate(text);
                return text;
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                return GenerationError(e);
            }
        }

        /// Builds in_sql and its scope tree and names, as Generate does before it writes anything;
        /// a statement that is not built ends the test with its refusal.
        void BuildScopes(const std::string& in_sql)
        {
            const std::string refusal = Prepare(in_sql);
            if (!refusal.empty())
            {
                throw std::runtime_error(in_sql + ": " + refusal);
            }
            InitializeManagers();
        }

        void InitializeManagers() { SQLizerTest::InitializeManagers(*m_sqlizer); }

        /// BuildScopes, then generation's entry into the scope of the first projection.
        void EnterQuery(const std::string& in_sql)
        {
            BuildScopes(in_sql);
            m_sqlizer->GetQueryScopeManager()->StartVisit(m_built.Get());
            m_sqlizer->GetQueryScopeManager()->StartVisit(FirstOf(m_built.Get(), AE_NT_RX_PROJECT));
        }

        /// In_sql parsed, built and generated: the text, "error ..." as Generate gives it, or
        /// "build ..." with the refusal of a statement that is not built.
        std::string Sqlize(const std::string& in_sql)
        {
            const std::string refusal = Prepare(in_sql);
            return refusal.empty() ? Generate() : "build " + refusal;
        }

        Talvo::Support::CriticalSection m_capabilityLock;
        Talvo::Support::CriticalSection m_errorEmulationLock;
        Talvo::Support::CriticalSection m_cloudFetchTestLock;
        FenroSettings m_settings;
        std::unique_ptr<FrameSQLizer> m_sqlizer;
    };
}
