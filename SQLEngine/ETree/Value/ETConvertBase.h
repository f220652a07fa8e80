#pragma once
// What a CONVERT node offers to the consumers that convert values back into its operand's type.

namespace Talvo
{
namespace Support
{
    class ISqlToSqlConverter;
    class IWarningListener;
    class SqlData;
}
namespace SQLEngine
{
    class ETConvertBase
    {
    public:
        virtual ~ETConvertBase() {}

        /// A buffer of the target type, made on first call and kept.
        virtual Support::SqlData* GetSqlData() = 0;

        /// A converter from the target type into the operand's type, made on first call and kept.
        virtual Support::ISqlToSqlConverter* GetInputConverter() = 0;

        virtual Support::IWarningListener& GetWarningListener() = 0;
    };
}
}
