#pragma once
// Base class of a data store's statement: the statement property map with its defaults and
// limits; custom properties do not exist.

#include "DSI/Core/IStatement.h"

namespace Talvo
{
namespace DSI
{
    /// The base a concrete statement derives from; the concrete statement supplies
    /// CreateDataEngine(). Takes no lock: the ODBC handle serialises calls.
    class DSIStatement : public IStatement
    {
    public:
        ~DSIStatement() override;

        Support::SharedPtr<DSIMessageSource> GetMessageSource() override;

        Support::IWarningListener* GetWarningListener() override;

        void RegisterWarningListener(Support::IWarningListener* in_listener) override;

        void ClonePropertyMap(DSIStmtPropertyMap& io_map) override;

        /// Throws "CustomPropNotFound" (HY092).
        const Support::AttributeData* GetCustomProperty(talvo_int32 in_key) override;

        /// Throws "CustomPropNotFound" (HY092).
        Support::AttributeType GetCustomPropertyType(talvo_int32 in_key) override;

        Support::ILogger* GetLog() override;

        /// For a property with limits: a clone of the maximum when in_requested is above it, of
        /// the minimum when below it; empty when the value is within them, when maximum and
        /// minimum are one fixed value, or for a property without limits.
        Support::AutoPtr<Support::AttributeData> GetNewSimilarValue(
            DSIStmtPropertyKey in_key,
            const Support::AttributeData& in_requested) override;

        IConnection* GetParentConnection() override;

        const Support::AttributeData* GetProperty(DSIStmtPropertyKey in_key) override;

        /// None are.
        bool IsCustomProperty(talvo_int32 in_key) override;

        /// DSI_STMT_RETRIEVE_DATA and DSI_STMT_NOSCAN accept 0 and 1; the properties with limits
        /// accept what lies within their maximum (0: none) and minimum; any other key throws
        /// "DSIStmtPropLimitNotFound". Values are read as unsigned native integers.
        bool IsValueSupported(DSIStmtPropertyKey in_key, const Support::AttributeData& in_requested) override;

        void NotifyCursorNameChange(const Support::talvo_wstring& in_cursorName) override;

        /// Deletes in_value and throws "CustomPropNotFound".
        void SetCustomProperty(talvo_int32 in_key, Support::AttributeData* in_value) override;

        void SetProperty(DSIStmtPropertyKey in_key, Support::AttributeData* in_value) override;

        void OnCancel() override;
        void ClearCancel() override;

    protected:
        /// in_parentConnection (not owned) outlives the statement. With in_setDefaults the
        /// defaults of every property are stored.
        DSIStatement(IConnection* in_parentConnection, bool in_setDefaults);

        /// Stores a clone of every default; on failure the map is left empty.
        void SetDefaultPropertyValuesAndLimitations();

    private:
        /// The maximum (counted only when not 0) and the minimum of a property with limits.
        struct Limits
        {
            bool m_hasMax = false;
            talvo_uint64 m_max = 0;
            const Support::AttributeData* m_maxValue = nullptr;
            bool m_hasMin = false;
            talvo_uint64 m_min = 0;
            const Support::AttributeData* m_minValue = nullptr;
        };

        Limits ReadLimits(const DSIStmtPropertyLimitKeys& in_keys) const;

        DSIStmtPropertyMap m_properties;

        Support::IWarningListener* m_warningListener;

        IConnection* m_parentConnection;
    };
}
}
