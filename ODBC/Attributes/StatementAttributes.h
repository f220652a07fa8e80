#pragma once
// The attribute store of a statement handle.

#include "ODBC/Attributes/Attributes.h"

namespace Talvo
{
namespace ODBC
{
    class Connection;
    class ConnectionAttributes;
    class Statement;

    /// ODBC-only statement attributes live in the store's map, DSI-only and custom ones in the
    /// data-store statement, the rest in the statement's descriptors. Values substituted by a
    /// similar one are saved and put back when the cursor closes.
    class StatementAttributes : public Attributes
    {
    public:
        StatementAttributes(Statement& in_statement, Connection& in_connection);
        ~StatementAttributes() override;

        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        /// The value (not owned); descriptor attributes are not available in this form.
        const Support::AttributeData* GetAttribute(int in_attribute);
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;
        /// Re-applies an ODBC-only or DSI-only attribute set on the connection.
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;
        /// Puts back the values a substitution replaced.
        void RevertToSavedSettings();
        bool IsCustomAttribute(int in_attribute);
        Support::AttributeType GetCustomAttributeType(int in_attribute);

        /// The ODBC default of an ODBC-only attribute.
        static Support::AutoPtr<Support::AttributeData> GetNewODBCSpecDefaultValue(int in_attribute);

    private:
        const Support::AttributeData* GetAttributeData(int in_attribute);
        void GetDescHeaderAttr(int in_attribute, void* out_value, int* out_stringLength);
        void SetDescHeaderAttr(int in_attribute, void* in_value);
        void GetDescHandleAttr(int in_attribute, void* out_value);
        void SetDescHandleAttr(int in_attribute, void* in_value);

        Statement& m_statement;
        ConnectionAttributes* m_connectionAttributes;
        std::map<int, Support::AttributeData*> m_savedValues;
    };
}
}
