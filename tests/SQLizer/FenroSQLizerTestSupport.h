#pragma once
// For the driver generator's tests: the statement of SQLizerWorld written by FenroSQLizer, with a
// statement prefix, a logger, parameter values and the settings of the case.

#include "SQLizerTestSupport.h"
#include "common/ParameterStandIns.h"
#include "common/RecordingLogger.h"

#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLizer/FenroSQLizer.h"
#include "SQLizer/SQLizerAETreeVisitor.h"
#include "SQLizer/SQLizerNameManager.h"
#include "SQLizer/SQLizerQueryScopeManager.h"
#include "SQLizer/SQLizerStateManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SQLizerTest
{
    using Talvo::Fenro::FenroSQLizer;

    inline bool HasText(const std::string& in_text, const std::string& in_part)
    {
        return std::string::npos != in_text.find(in_part);
    }

    /// Table names as a metadata cache gives them: renamed ones from the map (by "schema.name"),
    /// the rest unchanged.
    class FixtureBackendNames : public Talvo::Fenro::IFenroBackendTableNames
    {
    public:
        void ConverToBackendTableName(const std::string& in_schema, const std::string& in_name,
                                      std::string& out_backendName) override
        {
            const auto renamed = m_renamed.find(in_schema + "." + in_name);
            out_backendName = (m_renamed.end() == renamed) ? in_name : renamed->second;
        }

        std::map<std::string, std::string> m_renamed;
    };

    using FixtureParameter = TalvoTest::ParameterStandIn;

    /// A statement of the fixture's catalog written by the driver's generator.
    class FenroWorld : public SQLizerWorld
    {
    public:
        FenroWorld()
        {
            // A Spark 3 server with Hive 2.3 unless a case says otherwise.
            m_settings.m_serverMajorVersion = 3;
            m_settings.m_hiveMajorVersion = 2;
            m_settings.m_hiveMinorVersion = 3;
            m_settings.m_hiveTypeLevel = 4;
        }

        /// Builds in_sql and a FenroSQLizer over it; "" when built, else the refusal.
        std::string PrepareFenro(const std::string& in_sql)
        {
            m_fenro.reset();
            const std::string refusal = Prepare(in_sql);
            if (!refusal.empty())
            {
                return refusal;
            }
            Talvo::Support::AutoPtr<PSRootParseNode> parseTree(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            m_fenro.reset(new FenroSQLizer(&m_engine, m_built.Get(), std::move(parseTree), m_logger, m_backendNames,
                                           m_settings, m_prefix, m_currentCatalog));
            return "";
        }

        /// What in_write gives, or "error", the key and, for an InvalidOperation, the operation.
        static std::string Outcome(const std::function<std::string()>& in_write)
        {
            try
            {
                return in_write();
            }
            catch (const Talvo::Support::ErrorException& e)
            {
                return GenerationError(e);
            }
        }

        /// The prepared statement's text with the current parameter set, or the error.
        std::string GenerateFenro()
        {
            return Outcome([this] {
                std::string text;
                m_fenro->Generate(text);
                return text;
            });
        }

        /// In_sql built and written by the driver's generator, or "build ..." with the refusal.
        std::string Translate(const std::string& in_sql)
        {
            const std::string refusal = PrepareFenro(in_sql);
            return refusal.empty() ? GenerateFenro() : "build " + refusal;
        }

        /// Gives the prepared statement one parameter set of these values.
        void SetValues(const std::vector<std::shared_ptr<FixtureParameter>>& in_values)
        {
            m_values = in_values;
            m_sources.clear();
            for (const auto& value : m_values)
            {
                m_sources.push_back(value.get());
            }
            m_fenro->SetParamSources(&m_sources);
        }

        FixtureBackendNames m_backendNames;
        Talvo::Support::ILogger* m_logger = nullptr;
        std::string m_prefix;
        std::unique_ptr<FenroSQLizer> m_fenro;
        std::vector<std::shared_ptr<FixtureParameter>> m_values;
        std::vector<Talvo::DSI::IParameterSource*> m_sources;
    };
}
