#include "ArrowIpc/ArrowSchema.h"

namespace Talvo
{
namespace ArrowIpc
{
    int GetByteWidth(ArrowTypeId in_type)
    {
        switch (in_type)
        {
            case ArrowTypeId::Int8: return 1;
            case ArrowTypeId::Int16: return 2;
            case ArrowTypeId::Int32:
            case ArrowTypeId::Float32:
            case ArrowTypeId::Date32: return 4;
            case ArrowTypeId::Int64:
            case ArrowTypeId::Float64: return 8;
            case ArrowTypeId::Boolean:
            case ArrowTypeId::Utf8:
            case ArrowTypeId::Binary:
            case ArrowTypeId::Null: return 0;
        }
        return 0;
    }

    const char* GetTypeName(ArrowTypeId in_type)
    {
        switch (in_type)
        {
            case ArrowTypeId::Boolean: return "bool";
            case ArrowTypeId::Int8: return "int8";
            case ArrowTypeId::Int16: return "int16";
            case ArrowTypeId::Int32: return "int32";
            case ArrowTypeId::Int64: return "int64";
            case ArrowTypeId::Float32: return "float";
            case ArrowTypeId::Float64: return "double";
            case ArrowTypeId::Utf8: return "utf8";
            case ArrowTypeId::Binary: return "binary";
            case ArrowTypeId::Date32: return "date32[day]";
            case ArrowTypeId::Null: return "null";
        }
        return "unknown";
    }
}
}
