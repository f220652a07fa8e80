#pragma once
// A dynamic parameter of an algebra tree, as far as the data-engine context keeps it.

namespace Talvo
{
namespace SQLEngine
{
    class AEParameter
    {
    public:
        explicit AEParameter(bool in_useDefaultValue) : m_useDefaultValue(in_useDefaultValue) {}

        virtual ~AEParameter() {}

        /// Whether the parameter takes its declared default instead of a value.
        bool UseDefaultValue() const { return m_useDefaultValue; }

    private:
        bool m_useDefaultValue;
    };
}
}
