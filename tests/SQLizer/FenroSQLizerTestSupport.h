#pragma once
// For the driver generator's tests: the statement of SQLizerWorld written by FenroSQLizer, with a
// statement prefix, a logger, parameter values and the settings of the case.

#include "SQLizerTestSupport.h"
#include "common/RecordingLogger.h"

#include "DSI/Core/IParameterSource.h"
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

    /// Table names as a metadata cache gives them: renamed ones from the map, the rest unchanged.
    class FixtureBackendNames : public Talvo::Fenro::IFenroBackendTableNames
    {
    public:
        void ConverToBackendTableName(const std::string& in_name, std::string& out_backendName) override
        {
            const auto renamed = m_renamed.find(in_name);
            out_backendName = (m_renamed.end() == renamed) ? in_name : renamed->second;
        }

        std::map<std::string, std::string> m_renamed;
    };

    /// One parameter value as bytes of a type, or NULL; the length given is the bytes' own unless
    /// m_length says otherwise.
    class FixtureParameter : public Talvo::DSI::IParameterSource
    {
    public:
        FixtureParameter(talvo_int16 in_type, std::string in_bytes, bool in_isNull = false)
            : m_length(static_cast<talvo_uint32>(in_bytes.size())), m_type(in_type), m_bytes(std::move(in_bytes)),
              m_isNull(in_isNull)
        {
        }

        template <typename T>
        static std::shared_ptr<FixtureParameter> Of(talvo_int16 in_type, const T& in_value)
        {
            return std::make_shared<FixtureParameter>(
                in_type, std::string(reinterpret_cast<const char*>(&in_value), sizeof(T)));
        }

        talvo_uint32 m_length;
        Talvo::Support::EncodingType m_encoding = Talvo::Support::ENC_UTF8;
        bool m_isUnsigned = false;

        talvo_int16 GetSqlType() override { return m_type; }
        talvo_int16 GetPrecision() override { return 0; }
        talvo_int16 GetScale() override { return 0; }
        bool IsUnsigned() override { return m_isUnsigned; }
        Talvo::Support::EncodingType GetEncoding() override { return m_encoding; }
        const talvo_uint8* GetInputData(talvo_uint32& out_length) override
        {
            out_length = m_length;
            return reinterpret_cast<const talvo_uint8*>(m_bytes.data());
        }
        bool IsNull() override { return m_isNull; }

        talvo_int32 GetIntervalPrecision() override { return 0; }
        talvo_uint64 GetLength() override { return m_length; }
        const Talvo::Support::talvo_wstring& GetName() override { return m_name; }
        talvo_int32 GetNumPrecRadix() override { return 10; }
        talvo_int64 GetOctetLength() override { return m_length; }
        Talvo::DSI::DSIParameterType GetParameterType() override { return Talvo::DSI::PARAMETER_TYPE_INPUT; }
        talvo_int16 GetDataSourceType() const override { return m_type; }
        Talvo::DSI::DSINullable IsNullable() override { return Talvo::DSI::DSINullable(); }
        talvo_uint16 GetParameterNumber() override { return 1; }
        bool IsCaseSensitive() override { return false; }
        bool IsUnnamed() override { return true; }
        Talvo::Support::SqlTypeMetadata* GetMetadata() const override { return nullptr; }
        const Talvo::Support::AttributeData* GetCustomField(talvo_int16) const override { return nullptr; }
        bool HasBindingChanged() override { return false; }
        void SetCaseSensitive(bool) override {}
        void SetIntervalPrecision(talvo_int32) override {}
        void SetLength(talvo_uint64) override {}
        void SetName(const Talvo::Support::talvo_wstring&) override {}
        void SetParameterType(Talvo::DSI::DSIParameterType) override {}
        void SetPrecision(talvo_int16) override {}
        void SetScale(talvo_int16) override {}
        void SetEncoding(Talvo::Support::EncodingType) override {}
        void SetNullable(Talvo::DSI::DSINullable) override {}
        void SetSQLType(talvo_int16) override {}
        void SetUnnamed(bool) override {}
        void SetMetadata(Talvo::Support::AutoPtr<Talvo::Support::SqlTypeMetadata>) override {}
        void SetUnsigned(bool) override {}
        Talvo::Support::SqlData* GetSqlDataForOutput() override { return nullptr; }
        bool IsPushedValue() override { return false; }
        bool IsInputDefaultValue() override { return false; }
        Talvo::Support::SqlData* GetInputSqlData() override { return nullptr; }
        void SetCustomField(talvo_int16, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>) override {}

    private:
        talvo_int16 m_type;
        std::string m_bytes;
        bool m_isNull;
        Talvo::Support::talvo_wstring m_name;
    };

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
