#pragma once
// Told by an attribute store after one of its attributes was set.

namespace Talvo
{
namespace ODBC
{
    class IAttributeChangedListener
    {
    public:
        virtual ~IAttributeChangedListener() {}

        /// in_value and in_length are the application's raw ODBC arguments.
        virtual void AttributeChanged(int in_attribute, void* in_value, int in_length) = 0;
    };
}
}
