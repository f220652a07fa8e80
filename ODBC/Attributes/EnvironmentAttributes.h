#pragma once
// The attribute store of an environment handle.

#include "ODBC/Attributes/Attributes.h"

namespace Talvo
{
namespace ODBC
{
    class Environment;

    /// SQL_ATTR_ODBC_VERSION and SQL_ATTR_OUTPUT_NTS live in the data-store environment, the
    /// pooling attributes and the driver manager's Unicode type in the store's own map. Every
    /// attribute but the version waits until the application has declared its ODBC version.
    class EnvironmentAttributes : public Attributes
    {
    public:
        /// The driver manager's attribute that asks which Unicode type the driver uses.
        static const int SQL_ATTR_DRIVER_UNICODE_TYPE = 1065;

        explicit EnvironmentAttributes(Environment* in_environment);

        void GetAttribute(int in_attribute, void* out_value, int in_bufferLength, int* out_stringLength) override;
        /// The value (owned by the store or the data-store environment); NoDataException
        /// "AttrValNotFound" when there is none.
        const Support::AttributeData* GetAttribute(int in_attribute);
        void SetAttribute(int in_attribute, void* in_value, int in_length) override;
        void AttributeChanged(int in_attribute, void* in_value, int in_length) override;

        /// HY010 "FuncSeqErr" until SQL_ATTR_ODBC_VERSION has been set.
        void CheckFunctionSequenceError() const;

    private:
        void Initialize();

        Environment* m_environment;
        std::map<int, Support::AttributeType> m_types;
        bool m_isVersionSet;
    };
}
}
