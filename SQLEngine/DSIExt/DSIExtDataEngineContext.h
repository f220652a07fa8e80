#pragma once
// The state every stage of the SQL engine shares while one statement text is prepared and run:
// snapshots of connection and engine properties, the registered parameters, the behaviour
// provider, the type-name map, the statement's memory context and generated identifiers.

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Memory/IMemoryContext.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class IWarningListener;
    class SqlCDataPool;
    class SqlConverterFactory;
    class SqlDataFactory;
    class SqlDataTypeUtilities;
}

namespace DSI
{
    class IStatement;
    class StatementMemoryContext;
}

namespace SQLEngine
{
    class AEParameter;
    class DSIExtCustomBehaviorProvider;
    class DSIExtSqlDataEngine;

    class DSIExtDataEngineContext : public DSI::IMemoryContext
    {
    public:
        /// A null statement raises SEInvalidArgumentException; the engine must not be null. Takes
        /// the statement's memory context, snapshots the catalog properties and every engine
        /// property, and creates and initializes the engine's behaviour provider.
        DSIExtDataEngineContext(DSI::IStatement* in_statement, DSIExtSqlDataEngine* in_engine);

        ~DSIExtDataEngineContext() override;

        /// The connection's value at the first request for the key; later changes are not seen.
        const Support::AttributeData* GetProperty(DSI::DSIConnPropertyKey in_key);

        /// The engine's value when the context was made; a key without one raises
        /// "InvalidDataEngineProp".
        const Support::AttributeData* GetProperty(DSIExtDataEnginePropertyKey in_key);

        /// Whether the engine's value was exactly "Y" (letter case counts) when the context was
        /// made; a key without one raises "InvalidDataEngineProp".
        bool IsPropertyExactlyY(DSIExtDataEnginePropertyKey in_key);

        /// Registers a parameter of the statement (owned by the algebra tree).
        void AddParameter(AEParameter* in_parameter);

        const std::vector<AEParameter*>& GetParameters() const { return m_parameters; }

        /// Ends a statement's build, whose registrations followed the first in_mark ones. Kept:
        /// the lists hold that statement's markers alone, once each, in marker order (the first
        /// node registered for a marker stays). Dropped: the lists are as before the build.
        void SettleParameters(size_t in_mark, bool in_keep);

        /// The registered parameters that do not take their default.
        const std::vector<AEParameter*>& GetNonDefaultParameters() const { return m_nonDefaultParameters; }

        DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }

        DSI::IStatement* GetStatement() const { return m_statement; }

        Support::IWarningListener* GetWarningListener() const { return m_warningListener; }

        virtual DSIExtCustomBehaviorProvider* GetCustomBehaviorProvider();

        Support::SqlDataFactory& GetSqlDataFactory();
        Support::SqlConverterFactory& GetSqlConverterFactory();
        Support::SqlCDataPool& GetSqlCDataPool();
        Support::SqlDataTypeUtilities& GetSqlDataTypeUtilities();

        /// The environment's data-access API.
        talvo_int32 GetDataAccessApi();

        /// Whether the application works with ODBC 2.
        bool IsODBC2();

        bool IsDriverUnicode() const { return m_isDriverUnicode; }

        /// The connection's identifier cases (SQL_IC_...), fixed for its life, read once here.
        talvo_uint16 GetIdentifierCase() const { return m_identifierCase; }
        talvo_uint16 GetQuotedIdentifierCase() const { return m_quotedIdentifierCase; }

        bool IsEmptyStringNull() const { return m_isEmptyStringNull; }

        bool IsCanceled() const override;

        void SetIsCanceled(bool in_isCanceled);

        /// The statement's cancel flag itself, for the sorts that poll it while they merge.
        const std::atomic<bool>& GetCancelFlag() const;

        /// Counts the statement's query time-out for one call of the application; see
        /// StatementMemoryContext::BeginTimedCall.
        bool BeginTimedCall(talvo_uint32 in_milliseconds);

        void EndTimedCall(bool in_isCompleted);

        /// The query time-out raised the cancel flag.
        bool IsTimedOut() const;

        /// The statement's memory context, whose timed calls are inline.
        DSI::StatementMemoryContext& GetStatementMemoryContext() const;

        /// The statement memory context's identifier, shared by every context of the statement.
        const void* GetQuerySpecificID() const override;

        /// The statement's query time-out in milliseconds.
        talvo_uint32 GetQueryTimeOut() const override;

        /// The SQL type code of a type name (any letter case) from the engine's type
        /// information; 0 when no type carries the name. The first call asks the engine.
        talvo_int16 GetSqlTypeForTypeName(const Support::talvo_wstring& in_typeName);

        /// Calls in_visit with the name and SQL type code of each row of the engine's type
        /// information, in row order; the result is closed on every way out.
        void VisitTypeInfoRows(const std::function<void(const Support::talvo_wstring&, talvo_int16)>& in_visit);

        /// 30 characters of digits and capital letters, the first a letter.
        static Support::talvo_wstring CreateUniqueIdentifier();

        /// 1, 2, 3 ... for one context.
        talvo_uint32 GenerateCommonTableExprScopeID();

    private:
        DSIExtDataEngineContext(const DSIExtDataEngineContext&) = delete;
        DSIExtDataEngineContext& operator=(const DSIExtDataEngineContext&) = delete;

        void BuildTypeNameMap();

        std::map<DSI::DSIConnPropertyKey, Support::AttributeData*> m_connProperties;
        // The engine's snapshot of its properties when the context was made, shared with the
        // other contexts of the same snapshot.
        std::shared_ptr<const std::map<DSIExtDataEnginePropertyKey, Support::AttributeData*>> m_engineProperties;
        std::map<Support::talvo_wstring, talvo_int16, Support::talvo_wstring::CaseInsensitiveComparator> m_typeNameMap;
        std::vector<AEParameter*> m_parameters;
        std::vector<AEParameter*> m_nonDefaultParameters;
        std::vector<AEParameter*> m_defaultParameters;
        DSIExtSqlDataEngine* m_dataEngine;
        Support::IWarningListener* m_warningListener;
        Support::AutoPtr<DSIExtCustomBehaviorProvider> m_customBehaviorProvider;
        DSI::IStatement* m_statement;
        Support::SharedPtr<DSI::StatementMemoryContext> m_memoryContext;
        talvo_uint32 m_nextCteScopeId;
        talvo_uint16 m_identifierCase;
        talvo_uint16 m_quotedIdentifierCase;
        bool m_isDriverUnicode;
        bool m_isEmptyStringNull;
        bool m_isTypeMapInitialized;
    };
}
}
