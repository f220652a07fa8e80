#include "Fenro/DataEngine/FenroQueryExecutor.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/DSIResults.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "DSI/Core/IParameterSetStatusSet.h"
#include "DSI/Core/IParameterSource.h"
#include "Fenro/Core/FenroConnection.h"
#include "Fenro/Core/FenroCurrentDatabaseManager.h"
#include "Fenro/Core/FenroSSPropertyManager.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroResultSet.h"
#include "Fenro/DataEngine/FenroRowCountResult.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroTCLIServiceClient.h"
#include "Fenro/HiveClient/IFenroResultSetClient.h"
#include "Fenro/SQLizer/FenroHiveResultSetUtilities.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AEStatements.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLizer/FenroSQLizer.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <memory>
#include <typeinfo>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVQueryExecutor";
    // The user data type of a declared VARCHAR(n), as told from a STRING.
    constexpr talvo_uint16 DECLARED_VARCHAR_USER_DATA_TYPE = 1;

    // The column size a marker is described with. Text of variable length other than a declared
    // VARCHAR(n) (a STRING, or a marker the server types itself) has no length: the size its
    // columns report is a display convention. It is described as 0, size unknown, which
    // applications that size one buffer per row from the description (pyodbc's fast_executemany)
    // send as data at execution, whole, instead of refusing longer text or allocating the longest
    // length for every row.
    talvo_uint64 DescribedLength(const SqlTypeMetadata& in_metadata)
    {
        switch (in_metadata.GetSqlType())
        {
            case SQL_VARCHAR:
            case SQL_WVARCHAR:
            case SQL_LONGVARCHAR:
            case SQL_WLONGVARCHAR:
                return (DECLARED_VARCHAR_USER_DATA_TYPE == in_metadata.GetUserDataType()) ? in_metadata.GetLength() : 0;
            default:
                return in_metadata.GetLength();
        }
    }

    // A parameter sent at execution, as the set's source describes it, with the value that was
    // pushed for it.
    class PushedParameterSource : public DSI::IParameterSource
    {
    public:
        PushedParameterSource(DSI::IParameterSource& in_source, const FenroPushedValue& in_value) :
            m_source(in_source), m_value(in_value)
        {
        }

        bool IsPushedValue() override { return false; }
        bool IsNull() override { return m_value.m_isNull; }
        const talvo_uint8* GetInputData(talvo_uint32& out_length) override
        {
            if (m_value.m_isNull)
            {
                return nullptr;
            }
            out_length = static_cast<talvo_uint32>(m_value.m_bytes.size());
            return reinterpret_cast<const talvo_uint8*>(m_value.m_bytes.data());
        }
        SqlData* GetInputSqlData() override
        {
            TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR),
                                                  LocalizableStringVecBuilder(3)
                                                      .AddParameter("GetInputSqlData")
                                                      .AddParameter(__FILE__)
                                                      .AddParameter(std::to_string(__LINE__))
                                                      .GetParameters()));
        }

        talvo_int32 GetIntervalPrecision() override { return m_source.GetIntervalPrecision(); }
        talvo_uint64 GetLength() override { return m_source.GetLength(); }
        const talvo_wstring& GetName() override { return m_source.GetName(); }
        talvo_int32 GetNumPrecRadix() override { return m_source.GetNumPrecRadix(); }
        talvo_int64 GetOctetLength() override { return m_source.GetOctetLength(); }
        DSI::DSIParameterType GetParameterType() override { return m_source.GetParameterType(); }
        talvo_int16 GetPrecision() override { return m_source.GetPrecision(); }
        talvo_int16 GetScale() override { return m_source.GetScale(); }
        EncodingType GetEncoding() override { return m_source.GetEncoding(); }
        talvo_int16 GetSqlType() override { return m_source.GetSqlType(); }
        talvo_int16 GetDataSourceType() const override { return m_source.GetDataSourceType(); }
        DSI::DSINullable IsNullable() override { return m_source.IsNullable(); }
        bool IsUnsigned() override { return m_source.IsUnsigned(); }
        talvo_uint16 GetParameterNumber() override { return m_source.GetParameterNumber(); }
        bool IsCaseSensitive() override { return m_source.IsCaseSensitive(); }
        bool IsUnnamed() override { return m_source.IsUnnamed(); }
        SqlTypeMetadata* GetMetadata() const override { return m_source.GetMetadata(); }
        const AttributeData* GetCustomField(talvo_int16 in_fieldId) const override
        {
            return m_source.GetCustomField(in_fieldId);
        }
        bool HasBindingChanged() override { return m_source.HasBindingChanged(); }
        bool IsInputDefaultValue() override { return false; }
        SqlData* GetSqlDataForOutput() override { return m_source.GetSqlDataForOutput(); }

        // The description is fixed during an execution: the set's source refuses as it does.
        void SetCaseSensitive(bool in_value) override { m_source.SetCaseSensitive(in_value); }
        void SetIntervalPrecision(talvo_int32 in_value) override { m_source.SetIntervalPrecision(in_value); }
        void SetLength(talvo_uint64 in_value) override { m_source.SetLength(in_value); }
        void SetName(const talvo_wstring& in_value) override { m_source.SetName(in_value); }
        void SetParameterType(DSI::DSIParameterType in_value) override { m_source.SetParameterType(in_value); }
        void SetPrecision(talvo_int16 in_value) override { m_source.SetPrecision(in_value); }
        void SetScale(talvo_int16 in_value) override { m_source.SetScale(in_value); }
        void SetEncoding(EncodingType in_value) override { m_source.SetEncoding(in_value); }
        void SetNullable(DSI::DSINullable in_value) override { m_source.SetNullable(in_value); }
        void SetSQLType(talvo_int16 in_value) override { m_source.SetSQLType(in_value); }
        void SetUnnamed(bool in_value) override { m_source.SetUnnamed(in_value); }
        void SetMetadata(AutoPtr<SqlTypeMetadata> in_value) override { m_source.SetMetadata(std::move(in_value)); }
        void SetUnsigned(bool in_value) override { m_source.SetUnsigned(in_value); }
        void SetCustomField(talvo_int16 in_fieldId, AutoPtr<AttributeData> in_value) override
        {
            m_source.SetCustomField(in_fieldId, std::move(in_value));
        }

    private:
        DSI::IParameterSource& m_source;
        const FenroPushedValue& m_value;
    };

    // The input sets of one execution, each parameter that was sent at execution read from the
    // value pushed for it; a parameter left at its default stays as the set has it.
    class PushedValueSets : public DSI::IParameterSetIter, public DSI::IParameterSet
    {
    public:
        PushedValueSets(DSI::IParameterSetIter& in_sets, const FenroPushedValues& in_values) :
            m_sets(in_sets), m_values(in_values)
        {
        }

        bool Next() override { return m_sets.Next(); }
        DSI::IParameterSet* GetParameterSet() override { return this; }
        talvo_uint64 GetParameterSetIndex() override { return m_sets.GetParameterSetIndex(); }
        talvo_uint64 GetParameterSetCount() override { return m_sets.GetParameterSetCount(); }
        bool IsEmpty() override { return m_sets.IsEmpty(); }
        talvo_uint16 GetTotalNumParams() override { return m_sets.GetParameterSet()->GetTotalNumParams(); }

        void GetParamSources(std::vector<DSI::IParameterSource*>& io_sources) override
        {
            const size_t first = io_sources.size();
            m_sets.GetParameterSet()->GetParamSources(io_sources);
            if (m_values.empty())
            {
                return;
            }
            const talvo_uint64 set = m_sets.GetParameterSetIndex();
            for (size_t i = first; i < io_sources.size(); ++i)
            {
                DSI::IParameterSource* source = io_sources[i];
                const auto pushed = m_values.find(std::make_pair(set, source->GetParameterNumber()));
                if ((m_values.end() != pushed) && !pushed->second.m_isDefault && source->IsPushedValue())
                {
                    // Kept to the end of the execution: the writer may read a set's sources late.
                    m_sources.push_back(std::make_unique<PushedParameterSource>(*source, pushed->second));
                    io_sources[i] = m_sources.back().get();
                }
            }
        }

    private:
        DSI::IParameterSetIter& m_sets;
        const FenroPushedValues& m_values;
        std::vector<std::unique_ptr<PushedParameterSource>> m_sources;
    };
}

FenroStatementLimits ReadStatementLimits(FenroStatement& in_statement)
{
    FenroStatementLimits limits;
    limits.m_isQueryTimeoutSet = in_statement.IsQueryTimeoutSet();
    if (limits.m_isQueryTimeoutSet)
    {
        limits.m_queryTimeout = in_statement.GetProperty(DSI::DSI_STMT_QUERY_TIMEOUT)->GetUIntNativeValue();
    }
    limits.m_isMaxRowsSet = in_statement.IsMaxRowsSet();
    if (limits.m_isMaxRowsSet)
    {
        limits.m_maxRows = in_statement.GetProperty(DSI::DSI_STMT_MAX_ROWS)->GetUIntNativeValue();
    }
    return limits;
}

FenroQueryExecutor::FenroQueryExecutor(std::string in_statementText, FenroStatement& in_statement,
                                       FenroSettings& in_settings, FenroCurrentDatabaseManager& in_manager,
                                       bool in_isDirectExecute) :
    m_statementText(std::move(in_statementText)),
    m_statement(in_statement),
    m_isCanceled(false),
    m_results(new DSI::DSIResults()),
    m_settings(&in_settings),
    m_currentDatabaseManager(&in_manager),
    m_client(&in_statement.GetClient()),
    m_limits(ReadStatementLimits(in_statement)),
    // With native parameters the server binds the markers, so they are reported for the
    // application to bind; otherwise the text cannot carry parameters.
    m_numParams(in_settings.m_isNativeParameterizedQueryActive ? FenroUtils::CountParameterMarkers(m_statementText)
                                                                : 0),
    m_isPassThrough(true),
    m_hasRowCountResult(FenroHiveResultSetUtilities::HasRowCountResult(m_statementText, in_settings))
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "GVQueryExecutor");
    if (m_hasRowCountResult)
    {
        m_results->AddResult(new FenroRowCountResult());
        return;
    }
    // The result set asks the client for its fetching side now, so a client without one fails
    // here rather than at the first fetch.
    GetResultSetClient(*m_client);
    m_isResultDeferred = in_isDirectExecute;
    if (!m_isResultDeferred)
    {
        m_context.Attach(CreateContext(m_statementText, false, nullptr));
        m_results->AddResult(new FenroResultSet(m_context.Get(), m_statement, *m_settings));
    }
}

void FenroQueryExecutor::MakeDeferredResult()
{
    if (!m_isResultDeferred)
    {
        return;
    }
    m_isResultDeferred = false;
    m_context.Attach(CreateContext(m_statementText, false, nullptr));
    m_results->AddResult(new FenroResultSet(m_context.Get(), m_statement, *m_settings));
}

FenroQueryExecutor::FenroQueryExecutor(FenroStatement& in_statement, FenroSettings& in_settings,
                                       FenroCurrentDatabaseManager& in_manager) :
    FenroQueryExecutor(std::string(), in_statement, in_settings, in_manager)
{
    m_isRunningNothing = true;
}

FenroQueryExecutor::FenroQueryExecutor(AutoPtr<SQLEngine::AEStatements> in_statements,
                                       AutoPtr<FenroSQLizer> in_sqlizer, std::string in_statementText,
                                       FenroStatement& in_statement,
                                       SharedPtr<SQLEngine::DSIExtDataEngineContext> in_engineContext,
                                       FenroSettings& in_settings, FenroCurrentDatabaseManager& in_manager,
                                       const std::string* in_alternateStatementText) :
    m_statementText(std::move(in_statementText)),
    m_statement(in_statement),
    m_isCanceled(false),
    m_results(new DSI::DSIResults()),
    m_engineContext(std::move(in_engineContext)),
    m_settings(&in_settings),
    m_currentDatabaseManager(&in_manager),
    m_sqlizer(std::move(in_sqlizer)),
    m_aeStatements(std::move(in_statements)),
    m_alternateStatementText(in_alternateStatementText),
    m_client(&in_statement.GetClient()),
    m_limits(ReadStatementLimits(in_statement)),
    m_numParams(0),
    m_isPassThrough(false),
    m_hasRowCountResult(FenroHiveResultSetUtilities::HasRowCountResult(m_statementText, in_settings))
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "GVQueryExecutor");
    if (m_aeStatements.IsNull() || (0 == m_aeStatements->GetCount()) || m_sqlizer.IsNull() || m_engineContext.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_numParams = m_engineContext->GetNonDefaultParameters().size();
    if (0 != m_numParams)
    {
        // The alternate text then holds markers too: never sent in place of a text with values.
        m_alternateStatementText = nullptr;
    }
    if (m_hasRowCountResult)
    {
        m_results->AddResult(new FenroRowCountResult());
        return;
    }
    CreateResultSetColumns();
    GetResultSetClient(*m_client);
    m_context.Attach(CreateContext(m_statementText, false, m_alternateStatementText));
    // Marked now, not only when the markers are described: the ODBC layer describes the result
    // of a prepared statement whether or not it asks for the parameters.
    m_context->m_isParameterized = (0 != m_numParams);
    m_results->AddResult(new FenroResultSet(m_context.Get(), m_statement, *m_settings));
}

FenroQueryExecutor::~FenroQueryExecutor()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "~GVQueryExecutor");
    // The writer reads the tree, so it goes first.
    m_sqlizer.Attach(nullptr);
    m_aeStatements.Attach(nullptr);
    m_resultSetColumns.Attach(nullptr);
    m_engineContext.Reset(nullptr);
    // Result sets join their fetch threads before the contexts they read go.
    m_results.Attach(nullptr);
    ReleaseExecutionContexts();
    m_context.Attach(nullptr);
}

void FenroQueryExecutor::CreateResultSetColumns()
{
    SQLEngine::AEQuery* query = m_aeStatements->GetStatement(0)->GetAsQuery();
    if (nullptr == query)
    {
        // A row-returning text over a statement that is no query: the server's columns alone.
        return;
    }
    // The driver's own client is known by its type at once, where the cross cast walks every base.
    IFenroServerSidePropertySource* properties =
        (typeid(*m_client) == typeid(FenroTCLIServiceClient))
            ? static_cast<IFenroServerSidePropertySource*>(static_cast<FenroTCLIServiceClient*>(m_client))
            : dynamic_cast<IFenroServerSidePropertySource*>(m_client);
    const bool useUniqueNames =
        (FENRO_SHARK_SERVER != m_settings->m_serverType) && m_settings->m_enableUniqueColumnName &&
        (nullptr != properties) &&
        m_statement.GetFenroConnection().GetUniqueColumnNameManager().IsUniqueColumnNameEnabled(*properties);
    // The tree's columns read in place: the driver's columns below are copies of their answers.
    const SQLEngine::AEQuery::ResultColumns provisional = query->GetResultColumns();
    m_resultSetColumns = FenroHiveResultSetUtilities::CreateResultSetColumns(
        provisional, *m_settings, m_statement.GetLog(), useUniqueNames, useUniqueNames ? query : nullptr);
}

FenroQueryExecutionContext* FenroQueryExecutor::CreateContext(const std::string& in_text, bool in_isRowCount,
                                                              const std::string* in_fallbackText)
{
    m_limits = ReadStatementLimits(m_statement);
    FenroQueryExecutionContext* context =
        m_client->CreateQueryExecutionContext(in_text, m_isCanceled, true, &m_limits, in_fallbackText);
    if (!in_isRowCount && !m_resultSetColumns.IsNull())
    {
        context->m_resultSetSchema->m_givenColumns = m_resultSetColumns.Get();
        context->m_resultSetSchema->m_isGivenTableColumns =
            !m_sqlizer.IsNull() && m_sqlizer->IsSelectListWrittenAsStar();
    }
    return context;
}

void FenroQueryExecutor::CancelExecute()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "CancelExecute");
    m_isCanceled.store(true);
    if (!FenroUtils::IsCancelQueryAsynchronously(*m_settings))
    {
        return;
    }
    CriticalSectionLock lock(m_contextsLock);
    if (!m_executionContexts.empty())
    {
        for (FenroQueryExecutionContext* context : m_executionContexts)
        {
            m_client->AsyncCancelQuery(*context);
        }
    }
    else if (!m_context.IsNull())
    {
        m_client->AsyncCancelQuery(*m_context);
    }
}

void FenroQueryExecutor::ClearCancel()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "ClearCancel");
    m_isCanceled.store(false);
    // Before the next execution's first piece: pieces of an abandoned one must not become part
    // of its values.
    m_pushedValues.clear();
}

void FenroQueryExecutor::PopulateParameters(DSI::IParameterManager* in_manager)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "PopulateParameters");
    if (!m_isPassThrough)
    {
        PopulateTreeParameters(in_manager);
        return;
    }
    if ((nullptr == in_manager) || (0 == m_numParams))
    {
        return;
    }
    // The server types the markers itself; each is described as an input of character data of
    // unknown length until the application binds its own type.
    SqlTypeMetadataFactory& types = m_statement.GetParentConnection()->GetSqlTypeMetadataFactory();
    const talvo_int16 sqlType = m_settings->m_useUnicodeSqlCharacterTypes ? SQL_WVARCHAR : SQL_VARCHAR;
    for (talvo_uint64 i = 1; i <= m_numParams; ++i)
    {
        DSI::IParameterSource* source = in_manager->RegisterParameter(static_cast<talvo_uint16>(i));
        AutoPtr<SqlTypeMetadata> metadata(types.CreateNewSqlTypeMetadata(sqlType));
        metadata->SetLength(DescribedLength(*metadata));
        source->SetMetadata(std::move(metadata));
        source->SetParameterType(DSI::PARAMETER_TYPE_INPUT);
        source->SetNullable(DSI::DSI_NULLABLE_UNKNOWN);
    }
}

void FenroQueryExecutor::PopulateTreeParameters(DSI::IParameterManager* in_manager)
{
    const std::vector<SQLEngine::AEParameter*>& parameters = m_engineContext->GetNonDefaultParameters();
    if (parameters.empty())
    {
        return;
    }
    if (!m_context.IsNull())
    {
        m_context->m_isParameterized = true;
    }
    if (nullptr == in_manager)
    {
        return;
    }
    for (SQLEngine::AEParameter* parameter : parameters)
    {
        DSI::IParameterSource* source = in_manager->RegisterParameter(parameter->GetIndex());
        const SqlTypeMetadata* metadata = parameter->GetMetadata();
        source->SetSQLType(metadata->GetSqlType());
        source->SetUnsigned(metadata->IsUnsigned());
        source->SetParameterType(static_cast<DSI::DSIParameterType>(parameter->GetParameterType()));
        source->SetLength(DescribedLength(*metadata));
        source->SetPrecision(metadata->GetPrecision());
        source->SetScale(metadata->GetScale());
    }
}

void FenroQueryExecutor::PushParamData(talvo_uint64 in_paramSet, DSI::IParameterSource* in_source)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "PushParamData");
    if (nullptr == in_source)
    {
        return;
    }
    // Pieces of one value come in order; the execution reads the value they make.
    FenroPushedValue& value = m_pushedValues[std::make_pair(in_paramSet, in_source->GetParameterNumber())];
    if (in_source->IsInputDefaultValue())
    {
        value.m_isDefault = true;
        return;
    }
    talvo_uint32 length = 0;
    const talvo_uint8* bytes = in_source->GetInputData(length);
    if (nullptr == bytes)
    {
        value.m_isNull = true;
        return;
    }
    value.m_isNull = false;
    value.m_bytes.append(reinterpret_cast<const char*>(bytes), length);
}

void FenroQueryExecutor::FinalizePushedParamData()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "FinalizePushedParamData");
}

void FenroQueryExecutor::Execute(IWarningListener* /*in_warningListener*/, DSI::IParameterSetIter* in_inputParams,
                                 DSI::IParameterSetIter* /*in_outputParams*/,
                                 DSI::IParameterSetStatusSet* in_paramSetStatus)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "Execute");
    // The values pushed for this execution serve it alone.
    FenroPushedValues pushedValues;
    pushedValues.swap(m_pushedValues);
    // Whatever the road, a statement that may change a table's columns makes the connection's
    // statements read them again: before it runs, and after (columns another statement read
    // meanwhile may be the old ones).
    FenroTableColumnsStore& tableColumns = m_statement.GetFenroConnection().GetTableColumnsStore();
    tableColumns.ForgetAfter(m_statementText);
    if (m_isTableChanged)
    {
        ThrowTablesChanged();
    }
    const talvo_uint64 setCount = (nullptr != in_inputParams) ? in_inputParams->GetParameterSetCount() : 0;
    const bool isParameterized =
        ((m_numParams > 0) || m_settings->m_isNativeParameterizedQueryActive) && (setCount > 0);
    // A query's reply is checked on each new context (RunQuery): statements without a result,
    // a query run again on its first context, whose reply is not read again, and one that names
    // the columns of a `*`, whose reply cannot show a column added, re-read columns a second old
    // instead.
    if (!m_isPassThrough && (m_resultSetColumns.IsNull() || (m_hasExecuted && !isParameterized) ||
                             (!m_sqlizer.IsNull() && m_sqlizer->IsStarWrittenOut())))
    {
        ThrowIfTablesChanged();
    }
    if (m_isRunningNothing)
    {
        // Its row-count result stands for every execution.
    }
    else if (isParameterized ||
        ((setCount > 0) && m_isPassThrough && !m_settings->m_useNativeQuery &&
         (0 != FenroUtils::CountParameterMarkers(m_statementText))))
    {
        // Bound values that the text cannot carry are refused there, never dropped.
        PushedValueSets sets(*in_inputParams, pushedValues);
        FenroSetsRunning running;
        try
        {
            ExecuteParameterized(sets, running);
        }
        catch (ErrorException& e)
        {
            if ((setCount > 1) && (running.m_first == running.m_last))
            {
                e.SetRowNumber(static_cast<talvo_int64>(running.m_first));
            }
            ReportFailedSets(running, in_paramSetStatus);
            throw;
        }
        catch (...)
        {
            ReportFailedSets(running, in_paramSetStatus);
            throw;
        }
    }
    else if (m_hasRowCountResult)
    {
        RunRowCountStatement(m_statementText, nullptr, m_alternateStatementText, std::string());
    }
    else
    {
        MakeDeferredResult();
        if (m_context->m_hasFetchedRows)
        {
            // Executed again after a fetch: a fresh result set over a fresh run, read from its
            // first row whatever the last one left (rows unread, the end reached). The old
            // result set joins its fetch thread before the context is reset.
            m_results.Attach(new DSI::DSIResults());
            m_context->ResetForNextExecution();
            m_results->AddResult(new FenroResultSet(m_context.Get(), m_statement, *m_settings));
        }
        // Otherwise a context executed early (to describe its columns) and not read yet is not
        // sent again: the result set reads that run.
        RunQuery(*m_context);
    }

    m_hasExecuted = true;
    tableColumns.ForgetAfter(m_statementText);
    m_results->Reset();
    if (nullptr != in_paramSetStatus)
    {
        for (talvo_uint64 i = 1; i <= setCount; ++i)
        {
            in_paramSetStatus->SetStatus(i, DSI::DSI_PARAMSET_SUCCESS);
        }
    }
}

void FenroQueryExecutor::ThrowIfTablesChanged()
{
    // Values written by position land in the columns of the table's present order: columns read
    // even a moment ago may be those of a table made again since.
    const bool isAnyAge = !m_sqlizer.IsNull() && m_sqlizer->IsInsertWrittenByPosition();
    ForEachServerTable([isAnyAge](FenroTable& in_table) { in_table.ThrowIfColumnsChanged(isAnyAge); });
}

void FenroQueryExecutor::ForEachServerTable(const std::function<void(FenroTable&)>& in_visit)
{
    if (!m_aeStatements.IsNull())
    {
        ForEachServerTable(*m_aeStatements, in_visit);
    }
}

void FenroQueryExecutor::ForEachServerTable(SQLEngine::AEStatements& in_statements,
                                            const std::function<void(FenroTable&)>& in_visit)
{
    for (size_t i = 0; i < in_statements.GetCount(); ++i)
    {
        for (SQLEngine::AETreeWalker walker(in_statements.GetStatement(i)); walker.HasMore();)
        {
            SQLEngine::AENode* node = walker.GetNext();
            if (SQLEngine::AE_NT_RX_TABLE != node->GetNodeType())
            {
                continue;
            }
            FenroTable* table = dynamic_cast<FenroTable*>(node->GetAsRelationalExpr()->GetAsTable()->GetTable().Get());
            if (nullptr != table)
            {
                in_visit(*table);
            }
        }
    }
}

void FenroQueryExecutor::RunQuery(FenroQueryExecutionContext& io_context)
{
    _FenroResultSetSchema& schema = *io_context.m_resultSetSchema;
    try
    {
        if (!io_context.m_isExecuted)
        {
            m_client->Execute(io_context);
        }
        if (schema.m_isGivenTableColumns)
        {
            // Read now rather than at the first fetch: no row of a changed table is handed out.
            GetResultSetClient(*m_client).GetResultSetSchema(io_context);
        }
    }
    catch (...)
    {
        // Built over columns that may be gone: the next prepare reads them again.
        ForEachServerTable([](FenroTable& in_table) { in_table.ForgetColumns(); });
        throw;
    }
    if (schema.m_isGivenTableChanged)
    {
        m_isTableChanged = true;
        ThrowTablesChanged();
    }
}

void FenroQueryExecutor::ThrowTablesChanged()
{
    ForEachServerTable([](FenroTable& in_table) { in_table.ThrowColumnsChanged(); });
    // A text with `*` names one table: never left without an error all the same.
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroTableChangedSincePrepare"),
                               std::vector<talvo_wstring>{ talvo_wstring() }));
}

void FenroQueryExecutor::ReportFailedSets(const FenroSetsRunning& in_running,
                                          DSI::IParameterSetStatusSet* io_statuses)
{
    if (nullptr == io_statuses)
    {
        return;
    }
    const talvo_uint64 count = io_statuses->GetStatusSetCount();
    for (talvo_uint64 i = 1; (i <= in_running.m_ran) && (i <= count); ++i)
    {
        io_statuses->SetStatus(i, DSI::DSI_PARAMSET_SUCCESS);
    }
    // A statement of several sets fails whole: the server tells no set from another.
    const DSI::DSIParamSetStatus failed = (in_running.m_first == in_running.m_last)
                                              ? DSI::DSI_PARAMSET_ERROR
                                              : DSI::DSI_PARAMSET_DIAG_UNAVAILABLE;
    for (talvo_uint64 i = in_running.m_first; (i <= in_running.m_last) && (i <= count); ++i)
    {
        io_statuses->SetStatus(i, failed);
    }
}

void FenroQueryExecutor::BuildParameters(DSI::IParameterSet& in_set, std::vector<hs2::TSparkParameter>& out_parameters)
{
    std::vector<DSI::IParameterSource*> sources;
    in_set.GetParamSources(sources);
    out_parameters.clear();
    out_parameters.reserve(sources.size());
    for (DSI::IParameterSource* source : sources)
    {
        hs2::TSparkParameter parameter;
        parameter.__set_ordinal(source->GetParameterNumber());
        parameter.__set_type(FenroUtils::GetParameterTypeAsString(*source));
        if (!source->IsNull())
        {
            hs2::TSparkParameterValue value;
            value.__set_stringValue(FenroUtils::GetParameterValueAsString(*source));
            parameter.__set_value(value);
        }
        out_parameters.push_back(parameter);
    }
}

void FenroQueryExecutor::RunRowCountStatement(const std::string& in_text,
                                              std::vector<hs2::TSparkParameter>* io_parameters,
                                              const std::string* in_fallbackText, const std::string& in_logText)
{
    if (m_currentDatabaseManager->ExecuteDatabaseOrCatalogSettingStatement(in_text, *m_client))
    {
        return;
    }
    RunOnRowCountContext(in_text, io_parameters, in_fallbackText, in_logText);
}

void FenroQueryExecutor::RunOnRowCountContext(const std::string& in_text,
                                              std::vector<hs2::TSparkParameter>* io_parameters,
                                              const std::string* in_fallbackText,
                                              const std::string& in_logText)
{
    // Deleting the context closes the server operation at once.
    AutoPtr<FenroQueryExecutionContext> context(CreateContext(in_text, true, in_fallbackText));
    if (nullptr != io_parameters)
    {
        context->m_parameters.swap(*io_parameters);
    }
    context->m_logText = in_logText;
    m_client->Execute(*context);
}

void FenroQueryExecutor::ExecuteParameterized(DSI::IParameterSetIter& in_inputParams, FenroSetsRunning& io_running)
{
    // Each set gets a context and result set of its own; the deferred ones are never needed.
    m_isResultDeferred = false;
    if (!m_settings->m_useNativeQuery)
    {
        if (m_isPassThrough)
        {
            // Rendering values into the text needs the SQL engine's tree of the statement.
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroParameterizedHiveQL")));
        }
        m_results.Attach(new DSI::DSIResults());
        ExecuteWithRenderedValues(in_inputParams, io_running);
        return;
    }
    m_results.Attach(new DSI::DSIResults());
    ReleaseExecutionContexts();
    talvo_uintnative setNumber = 0;
    while (NextSet(in_inputParams, setNumber, io_running))
    {
        std::vector<hs2::TSparkParameter> parameters;
        BuildParameters(*in_inputParams.GetParameterSet(), parameters);
        if (m_hasRowCountResult)
        {
            RunRowCountStatement(m_statementText, &parameters, nullptr, std::string());
            m_results->AddResult(AutoPtr<DSI::IResult>(new FenroRowCountResult()), setNumber);
            continue;
        }
        AutoPtr<FenroQueryExecutionContext> context(CreateContext(m_statementText, false, nullptr));
        context->m_parameters.swap(parameters);
        ExecuteRowsOfSet(context, setNumber);
    }
}

void FenroQueryExecutor::ExecuteRowsOfSet(AutoPtr<FenroQueryExecutionContext>& io_context, talvo_uintnative in_setNumber)
{
    io_context->m_isParameterized = true;
    {
        CriticalSectionLock lock(m_contextsLock);
        m_executionContexts.push_back(io_context.Get());
    }
    FenroQueryExecutionContext& owned = *io_context.Detach();
    RunQuery(owned);
    m_results->AddResult(AutoPtr<DSI::IResult>(new FenroResultSet(&owned, m_statement, *m_settings)), in_setNumber);
}

void FenroQueryExecutor::ExecuteWithRenderedValues(DSI::IParameterSetIter& in_inputParams,
                                                   FenroSetsRunning& io_running)
{
    if (m_sqlizer->IsInsertValues())
    {
        ExecuteInsertBatches(in_inputParams, io_running);
        return;
    }
    // A text with values in it gets no fallback: the alternate text holds the markers.
    std::string text;
    ReleaseExecutionContexts();
    std::vector<DSI::IParameterSource*> sources;
    talvo_uintnative setNumber = 0;
    while (NextSet(in_inputParams, setNumber, io_running))
    {
        sources.clear();
        in_inputParams.GetParameterSet()->GetParamSources(sources);
        m_sqlizer->SetParamSources(&sources, setNumber);
        text.clear();
        m_sqlizer->Generate(text);
        if (m_hasRowCountResult)
        {
            RunRowCountStatement(text, nullptr, nullptr, LogTextOf(setNumber, setNumber));
            m_results->AddResult(AutoPtr<DSI::IResult>(new FenroRowCountResult()), setNumber);
            continue;
        }
        AutoPtr<FenroQueryExecutionContext> context(CreateContext(text, false, nullptr));
        context->m_logText = LogTextOf(setNumber, setNumber);
        ExecuteRowsOfSet(context, setNumber);
    }
}

bool FenroQueryExecutor::NextSet(DSI::IParameterSetIter& in_sets, talvo_uintnative& io_setNumber,
                                 FenroSetsRunning& io_running)
{
    // Named before the move: the ODBC layer converts the next set's values, and may refuse them,
    // while it moves.
    io_running.m_ran = io_setNumber;
    io_running.m_first = io_running.m_last = io_setNumber + 1;
    if (!in_sets.Next())
    {
        return false;
    }
    ++io_setNumber;
    return true;
}

void FenroQueryExecutor::ExecuteInsertBatches(DSI::IParameterSetIter& in_inputParams,
                                              FenroSetsRunning& io_running)
{
    // A set refused while the rows are written leaves the table as it was; past that, each
    // statement stores its sets or none of them, and the statuses say which.
    std::vector<FenroInsertBatch> batches;
    talvo_uint64 writing = 1;
    try
    {
        m_sqlizer->GenerateInsertBatches(
            &in_inputParams, static_cast<size_t>(m_settings->m_maxRowsPerInsert),
            static_cast<size_t>(m_settings->m_maxBytesPerInsert), batches, writing);
    }
    catch (...)
    {
        io_running.m_first = io_running.m_last = writing;
        throw;
    }
    for (FenroInsertBatch& batch : batches)
    {
        io_running.m_first = batch.m_firstSet;
        io_running.m_last = batch.m_lastSet;
        // An INSERT is no USE: the current-database manager would read megabytes to learn so.
        RunOnRowCountContext(batch.m_text, nullptr, nullptr,
                             LogTextOf(batch.m_firstSet, batch.m_lastSet));
        io_running.m_ran = batch.m_lastSet;
        std::string().swap(batch.m_text);
    }
    m_results->AddResult(new FenroRowCountResult());
}

std::string FenroQueryExecutor::LogTextOf(talvo_uint64 in_first, talvo_uint64 in_last) const
{
    if (m_settings->m_enableLogParameters)
    {
        return std::string();
    }
    if (in_first == in_last)
    {
        return m_statementText + " (parameter set " + std::to_string(in_first) + ")";
    }
    return m_statementText + " (parameter sets " + std::to_string(in_first) + " to " + std::to_string(in_last) + ")";
}

void FenroQueryExecutor::ReleaseExecutionContexts()
{
    CriticalSectionLock lock(m_contextsLock);
    for (FenroQueryExecutionContext* context : m_executionContexts)
    {
        delete context;
    }
    m_executionContexts.clear();
}

DSI::IResults* FenroQueryExecutor::GetResults()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "GetResults");
    MakeDeferredResult();
    return m_results.Get();
}

void FenroQueryExecutor::Reset()
{
    m_results->Reset();
}

talvo_uint16 FenroQueryExecutor::GetNumParams()
{
    return static_cast<talvo_uint16>(m_numParams);
}

DSI::IQueryExecutor::PushedParamMode FenroQueryExecutor::GetPushedParamMode()
{
    return PUSH_PARAMS_BEFORE_EXECUTE;
}

bool FenroQueryExecutor::GetNextPushedParamRequested(talvo_uint64& /*out_paramSet*/, talvo_uint16& /*out_paramNumber*/)
{
    LocalizableStringVecBuilder parameters(3);
    parameters.AddParameter("GetNextPushedParamRequested").AddParameter("IQueryExecutor.h").AddParameter("499");
    TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
}

const std::string& FenroQueryExecutor::GetStatementString() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement.GetLog(), LOG_NAMESPACE, LOG_CLASS, "GetStatementString");
    return m_statementText;
}
}
}
