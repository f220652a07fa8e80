#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"

#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IStatement.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Memory/StatementMemoryContext.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtRNG.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::AttributeData;
using Support::AutoPtr;
using Support::talvo_wstring;

namespace
{
    DSI::IStatement* CheckedContextStatement(DSI::IStatement* in_statement)
    {
        if (nullptr == in_statement)
        {
            SE_THROW_INVALID_ARG();
        }
        TALVO_ASSERT(in_statement->GetParentConnection());
        return in_statement;
    }

    bool EqualsY(const AttributeData* in_value, bool in_ignoreCase)
    {
        static const talvo_wstring s_y(L"Y");
        return in_value->GetWStringValue().IsEqual(s_y, !in_ignoreCase);
    }

    // The process-wide generator of unique identifiers and the lock that also covers its creation.
    Support::CriticalSection& UniqueIdentifierLock()
    {
        static Support::CriticalSection s_lock;
        return s_lock;
    }

    std::mt19937* s_uniqueIdentifierGenerator = nullptr;

    constexpr char UNIQUE_IDENTIFIER_ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    constexpr size_t UNIQUE_IDENTIFIER_LENGTH = 30;

    // Gives the pooled C buffer back and closes the type-info result on every way out.
    class TypeInfoScope
    {
    public:
        TypeInfoScope(Support::SqlCDataPool& in_pool, AutoPtr<DSI::IResult>& in_result) : m_pool(in_pool), m_result(in_result) {}

        ~TypeInfoScope()
        {
            m_pool.Release(std::move(m_cData));
            if (!m_result.IsNull())
            {
                m_result->CloseCursor();
            }
        }

        AutoPtr<Support::SqlCData> m_cData;

    private:
        Support::SqlCDataPool& m_pool;
        AutoPtr<DSI::IResult>& m_result;
    };
}

DSIExtDataEngineContext::DSIExtDataEngineContext(DSI::IStatement* in_statement, DSIExtSqlDataEngine* in_engine)
    : m_dataEngine(in_engine),
      m_warningListener(nullptr),
      m_statement(CheckedContextStatement(in_statement)),
      m_memoryContext(DSI::StatementMemoryContext::Create(in_statement)),
      m_nextCteScopeId(1),
      m_identifierCase(0),
      m_quotedIdentifierCase(0),
      m_isDriverUnicode(false),
      m_isEmptyStringNull(false),
      m_isTypeMapInitialized(false)
{
    TALVO_ASSERT(!m_memoryContext.IsNull());
    TALVO_ASSERT(m_dataEngine);
    try
    {
        // The connection's fixed answers are read in place; the current catalog, which the
        // application may change while the statement lives, is kept as it is now.
        const DSI::IConnection& connection = *m_statement->GetParentConnection();
        if (EqualsY(connection.GetProperty(DSI::DSI_CONN_CATALOG_NAME), false))
        {
            GetProperty(DSI::DSI_CONN_CURRENT_CATALOG);
        }
        m_engineProperties = m_dataEngine->GetPropertySnapshot();
        m_warningListener = m_statement->GetWarningListener();
        m_isDriverUnicode = (0 == connection.GetProperty(DSI::DSI_CONN_ANSI_APP)->GetInt32Value());
        m_isEmptyStringNull = EqualsY(GetProperty(DSIEXT_DATAENGINE_EMPTY_STRING_IS_NULL), true);

        const talvo_uint16 identifierCase = connection.GetProperty(DSI::DSI_CONN_IDENTIFIER_CASE)->GetUInt16Value();
        const talvo_uint16 quotedIdentifierCase =
            connection.GetProperty(DSI::DSI_CONN_QUOTED_IDENTIFIER_CASE)->GetUInt16Value();
        m_identifierCase = identifierCase;
        m_quotedIdentifierCase = quotedIdentifierCase;
        TALVO_ASSERT((identifierCase == SQL_IC_UPPER && quotedIdentifierCase == SQL_IC_UPPER) ||
                     (identifierCase == SQL_IC_LOWER && quotedIdentifierCase == SQL_IC_LOWER) ||
                     ((identifierCase == SQL_IC_SENSITIVE || identifierCase == SQL_IC_MIXED) &&
                      (quotedIdentifierCase == SQL_IC_SENSITIVE || quotedIdentifierCase == SQL_IC_MIXED)));
    }
    catch (...)
    {
        // The destructor does not run for a half-built object.
        for (auto& entry : m_connProperties)
        {
            delete entry.second;
        }
        throw;
    }
}

DSIExtDataEngineContext::~DSIExtDataEngineContext()
{
    for (auto& entry : m_connProperties)
    {
        delete entry.second;
    }
}

const AttributeData* DSIExtDataEngineContext::GetProperty(DSI::DSIConnPropertyKey in_key)
{
    const auto found = m_connProperties.find(in_key);
    if (m_connProperties.end() != found)
    {
        return found->second;
    }
    AutoPtr<AttributeData> copy = m_statement->GetParentConnection()->GetProperty(in_key)->Clone();
    m_connProperties.emplace(in_key, copy.Get());
    return copy.Detach();
}

const AttributeData* DSIExtDataEngineContext::GetProperty(DSIExtDataEnginePropertyKey in_key)
{
    return DSIExtSqlDataEngine::FindProperty(*m_engineProperties, in_key);
}

bool DSIExtDataEngineContext::IsPropertyExactlyY(DSIExtDataEnginePropertyKey in_key)
{
    return EqualsY(GetProperty(in_key), false);
}

DSIExtCustomBehaviorProvider* DSIExtDataEngineContext::GetCustomBehaviorProvider()
{
    // Made on first use: a statement sent on as it is never asks for one, and making its
    // factories would cost more than the rest of the context.
    if (m_customBehaviorProvider.IsNull())
    {
        AutoPtr<DSIExtCustomBehaviorProvider> provider = m_dataEngine->CreateCustomBehaviorProvider();
        provider->Initialize(*m_dataEngine);
        provider->InitializeSupportedConversions();
        m_customBehaviorProvider = std::move(provider);
    }
    return m_customBehaviorProvider.Get();
}

Support::SqlDataFactory& DSIExtDataEngineContext::GetSqlDataFactory()
{
    return m_statement->GetParentConnection()->GetSqlDataFactory();
}

Support::SqlConverterFactory& DSIExtDataEngineContext::GetSqlConverterFactory()
{
    return m_statement->GetParentConnection()->GetSqlConverterFactory();
}

Support::SqlCDataPool& DSIExtDataEngineContext::GetSqlCDataPool()
{
    return m_statement->GetParentConnection()->GetSqlCDataPool();
}

Support::SqlDataTypeUtilities& DSIExtDataEngineContext::GetSqlDataTypeUtilities()
{
    return m_statement->GetParentConnection()->GetSqlDataTypeUtilities();
}

talvo_int32 DSIExtDataEngineContext::GetDataAccessApi()
{
    return m_statement->GetParentConnection()->GetParentEnvironment()->GetProperty(DSI::DSI_ENV_DATA_ACCESS_API)->GetInt32Value();
}

bool DSIExtDataEngineContext::IsODBC2()
{
    return 2 == m_statement->GetParentConnection()->GetParentEnvironment()->GetProperty(DSI::DSI_ENV_ODBC_VERSION)->GetInt32Value();
}

bool DSIExtDataEngineContext::IsCanceled() const
{
    return m_memoryContext->IsCanceled();
}

void DSIExtDataEngineContext::SetIsCanceled(bool in_isCanceled)
{
    m_memoryContext->SetCancelFlag(in_isCanceled);
}

const std::atomic<bool>& DSIExtDataEngineContext::GetCancelFlag() const
{
    return m_memoryContext->GetCancelFlag();
}

bool DSIExtDataEngineContext::BeginTimedCall(talvo_uint32 in_milliseconds)
{
    return m_memoryContext->BeginTimedCall(in_milliseconds);
}

void DSIExtDataEngineContext::EndTimedCall(bool in_isCompleted)
{
    m_memoryContext->EndTimedCall(in_isCompleted);
}

bool DSIExtDataEngineContext::IsTimedOut() const
{
    return m_memoryContext->IsTimedOut();
}

DSI::StatementMemoryContext& DSIExtDataEngineContext::GetStatementMemoryContext() const
{
    return *m_memoryContext;
}

const void* DSIExtDataEngineContext::GetQuerySpecificID() const
{
    return m_memoryContext->GetQuerySpecificID();
}

talvo_uint32 DSIExtDataEngineContext::GetQueryTimeOut() const
{
    return m_memoryContext->GetQueryTimeOut();
}

talvo_int16 DSIExtDataEngineContext::GetSqlTypeForTypeName(const talvo_wstring& in_typeName)
{
    if (!m_isTypeMapInitialized)
    {
        BuildTypeNameMap();
    }
    const auto found = m_typeNameMap.find(in_typeName);
    return (m_typeNameMap.end() == found) ? 0 : found->second;
}

void DSIExtDataEngineContext::BuildTypeNameMap()
{
    std::map<talvo_wstring, talvo_int16, talvo_wstring::CaseInsensitiveComparator> typeNames;
    // The first row of a name wins.
    VisitTypeInfoRows([&](const talvo_wstring& in_name, talvo_int16 in_code) { typeNames.emplace(in_name, in_code); });
    m_typeNameMap.swap(typeNames);
    m_isTypeMapInitialized = true;
}

void DSIExtDataEngineContext::VisitTypeInfoRows(const std::function<void(const talvo_wstring&, talvo_int16)>& in_visit)
{
    const std::vector<Support::Variant> restrictions = {Support::Variant(static_cast<talvo_int16>(0))};
    AutoPtr<DSI::IResult> result =
        m_dataEngine->MakeNewMetadataResult(DSI::DSI_MT_TYPE_INFO, restrictions, talvo_wstring(L"\\"), talvo_wstring(L"\""), false);
    Support::SqlCDataPool& pool = GetSqlCDataPool();
    TypeInfoScope scope(pool, result);

    DSI::IColumns* columns = result->GetSelectColumns();
    AutoPtr<Support::SqlData> nameData = GetSqlDataFactory().CreateNewSqlData(*columns->GetColumn(0)->GetMetadata());
    TALVO_ASSERT(nameData->GetMetadata()->IsAnyCharacterType());
    AutoPtr<Support::SqlData> typeData = GetSqlDataFactory().CreateNewSqlData(*columns->GetColumn(1)->GetMetadata());

    talvo_int16 typeCode = 0;
    scope.m_cData = pool.Get(SQL_C_SSHORT);
    scope.m_cData->SetDataPointer(&typeCode);
    scope.m_cData->SetDataLength(sizeof(typeCode));
    AutoPtr<Support::ISqlToCConverter> converter =
        GetSqlConverterFactory().CreateNewSqlToCConverter(*typeData, *scope.m_cData, m_warningListener);

    while (result->Move(DSI::DSI_DIR_NEXT, 0))
    {
        nameData->SetNull(false);
        result->RetrieveData(0, nameData.Get(), 0, DSI::RETRIEVE_ALL_DATA);
        TALVO_ASSERT(!nameData->IsNull());
        typeData->SetNull(false);
        result->RetrieveData(1, typeData.Get(), 0, DSI::RETRIEVE_ALL_DATA);
        TALVO_ASSERT(!typeData->IsNull());
        AutoPtr<Support::ConversionResult> conversion = converter->Convert(*typeData, *scope.m_cData);
        if (!conversion.IsNull())
        {
            conversion->Check(*m_warningListener, 2, -1, true);
        }
        in_visit(talvo_wstring(*nameData), typeCode);
    }
}

talvo_wstring DSIExtDataEngineContext::CreateUniqueIdentifier()
{
    char identifier[UNIQUE_IDENTIFIER_LENGTH];
    {
        Support::CriticalSectionLock lock(UniqueIdentifierLock());
        if (nullptr == s_uniqueIdentifierGenerator)
        {
            s_uniqueIdentifierGenerator = new std::mt19937(DSIExtRNG::GetRandomlySeededGenerator());
        }
        std::uniform_int_distribution<int> first(10, 35);
        std::uniform_int_distribution<int> other(0, 35);
        identifier[0] = UNIQUE_IDENTIFIER_ALPHABET[first(*s_uniqueIdentifierGenerator)];
        for (size_t i = 1; i < UNIQUE_IDENTIFIER_LENGTH; ++i)
        {
            identifier[i] = UNIQUE_IDENTIFIER_ALPHABET[other(*s_uniqueIdentifierGenerator)];
        }
    }
    return talvo_wstring(static_cast<const void*>(identifier), static_cast<talvo_int32>(UNIQUE_IDENTIFIER_LENGTH), Support::ENC_UTF8);
}

talvo_uint32 DSIExtDataEngineContext::GenerateCommonTableExprScopeID()
{
    const talvo_uint32 id = m_nextCteScopeId++;
    TALVO_ASSERT(m_nextCteScopeId);
    return id;
}
}
}
