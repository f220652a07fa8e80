#pragma once
// The data store's side of an ODBC statement handle.

#include "DSI/Core/DSIStmtProperties.h"
#include "DSI/Core/IBatchResult.h"
#include "DSI/Core/IWarningSource.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeType.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class AttributeData;
    class ILogger;
}

namespace DSI
{
    class DSIMessageSource;
    class IConnection;
    class IDataEngine;
    class InterceptingWarningListener;

    /// A statement of the data store: its properties (the statement attributes a data store may
    /// restrict), its data engine and its custom properties.
    class IStatement : public IWarningSource
    {
    public:
        ~IStatement() override;

        /// The parent connection's message source.
        virtual Support::SharedPtr<DSIMessageSource> GetMessageSource() = 0;

        /// Empties io_map (deleting its values), then fills it with a clone of every property.
        virtual void ClonePropertyMap(DSIStmtPropertyMap& io_map) = 0;

        /// A new data engine for the statement, owned by the caller.
        virtual IDataEngine* CreateDataEngine() = 0;

        /// Runs each statement in order on a data engine of this statement and returns, per
        /// statement, its row count or the errors it raised (owned by the caller). Each must
        /// take no parameter and give exactly one row count. Warnings reach the registered
        /// listener at once; errors go into the batch result instead. When the connection's
        /// DSI_CONN_STOP_ON_ERROR is odd, the first failing statement ends the batch.
        virtual Support::AutoPtr<IBatchResult> ExecuteBatch(const std::vector<Support::talvo_wstring>& in_statements);

        /// The custom property in_key, still owned by the statement.
        virtual const Support::AttributeData* GetCustomProperty(talvo_int32 in_key) = 0;

        /// The kind of the custom property in_key.
        virtual Support::AttributeType GetCustomPropertyType(talvo_int32 in_key) = 0;

        /// The parent connection's log.
        virtual Support::ILogger* GetLog() = 0;

        /// A supported value close to in_requested, or empty when there is none.
        virtual Support::AutoPtr<Support::AttributeData> GetNewSimilarValue(
            DSIStmtPropertyKey in_key,
            const Support::AttributeData& in_requested) = 0;

        virtual IConnection* GetParentConnection() = 0;

        /// The stored value, still owned by the statement; an absent key throws
        /// "DSIStmtPropNotFound".
        virtual const Support::AttributeData* GetProperty(DSIStmtPropertyKey in_key) = 0;

        virtual bool IsCustomProperty(talvo_int32 in_key) = 0;

        /// Whether the statement accepts in_requested for in_key.
        virtual bool IsValueSupported(DSIStmtPropertyKey in_key, const Support::AttributeData& in_requested) = 0;

        /// Told when the application names the cursor.
        virtual void NotifyCursorNameChange(const Support::talvo_wstring& in_cursorName) = 0;

        /// Stores a custom property, taking ownership of in_value (also when it fails).
        virtual void SetCustomProperty(talvo_int32 in_key, Support::AttributeData* in_value) = 0;

        /// Stores in_value under in_key, taking ownership (also when it fails).
        virtual void SetProperty(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) = 0;

        /// Told when the application cancels the statement, and when the cancel is over.
        virtual void OnCancel() = 0;
        virtual void ClearCancel() = 0;

    protected:
        IStatement();

    private:
        IStatement(const IStatement&) = delete;
        IStatement& operator=(const IStatement&) = delete;

        /// Stands between the data store and the registered listener while a batch runs;
        /// made by the first ExecuteBatch, owned.
        InterceptingWarningListener* m_batchInterceptor;
    };
}
}
