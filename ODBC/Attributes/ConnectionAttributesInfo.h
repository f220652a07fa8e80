#pragma once
// The standard connection attributes: their value types, which only the ODBC layer keeps, and
// which are read-only.

#include "Support/TypedDataWrapper/AttributeType.h"

namespace Talvo
{
namespace Support
{
    class AttributeData;
}
}

namespace Talvo
{
namespace ODBC
{
    class ConnectionAttributesInfo
    {
    public:
        static const ConnectionAttributesInfo s_instance;

        bool IsConnectionAttribute(int in_attribute) const;
        bool IsReadOnlyAttribute(int in_attribute) const;
        bool IsNonDSIAttribute(int in_attribute) const;
        /// The type of a listed attribute; another code throws "UnknownAttribute".
        Support::AttributeType GetAttributeType(int in_attribute) const;

    private:
        ConnectionAttributesInfo() = default;
    };

    /// The standard statement attributes, classified by where their values live.
    class StatementAttributesInfo
    {
    public:
        static const StatementAttributesInfo s_instance;

        bool IsStatementAttribute(int in_attribute) const;
        /// The type of a listed attribute; another code throws "UnknownAttribute".
        Support::AttributeType GetAttributeType(int in_attribute) const;
        /// Kept in the statement store's own map.
        bool IsNonDSIAttribute(int in_attribute) const;
        /// Kept by the data-store statement.
        bool IsDSIOnlyAttribute(int in_attribute) const;
        bool IsReadOnlyAttribute(int in_attribute) const;
        /// A header field of one of the statement's descriptors.
        bool IsDescHeaderAttribute(int in_attribute) const;
        /// One of the statement's descriptor handles.
        bool IsDescHandleAttribute(int in_attribute) const;
        /// An unsupported value may be replaced by a similar one.
        bool IsModifiableAttribute(int in_attribute) const;
        /// The ODBC layer's own rule for a statement attribute's value (read as an unsigned
        /// native integer): switches take 0 and 1, the cursor attributes only what a
        /// forward-only read-only cursor offers.
        static bool IsValueSupported(int in_attribute, const Support::AttributeData& in_value);

    private:
        StatementAttributesInfo() = default;
    };
}
}
