#pragma once
// The names of the system environment table: a two-column list of the server's configuration.

namespace Talvo
{
namespace Fenro
{
    constexpr const char* SYS_ENV_SCHEMA = "spark_system";
    constexpr const char* SYS_ENV_TABLE = "spark_system";
    constexpr const char* SYS_ENV_KEY_COLUMN_NAME = "envkey";
    constexpr const char* SYS_ENV_VALUE_COLUMN_NAME = "envvalue";
}
}
