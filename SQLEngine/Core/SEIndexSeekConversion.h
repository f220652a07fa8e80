#pragma once
// Which value types may seek an index on a column of which type.

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class SEIndexSeekConversion
    {
    public:
        /// Whether a value of in_valueType may seek an index on a column of in_columnType: never
        /// a column of a user data type, a character column only with a character value, a date
        /// or time column not with a timestamp; an interval value seeks only an interval column
        /// of its family whose last field is the value's or a finer one.
        static bool IsSupported(const Support::SqlTypeMetadata& in_valueType,
                                const Support::SqlTypeMetadata& in_columnType);
    };
}
}
