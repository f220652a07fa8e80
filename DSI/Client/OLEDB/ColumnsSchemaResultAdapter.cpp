/*
 * Supplies the column positions and re-declared columns from which the shared
 * ColumnDescriptionResultAdapter serves a COLUMNS rowset. The class adds no logic of its own: its
 * constructor only passes the layout to the base.
 */
#include "DSI/Client/OLEDB/ColumnsSchemaResultAdapter.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint16 isNullableColumnNum = 10;
    constexpr talvo_uint16 dataTypeColumnNum = 11;
    constexpr talvo_uint16 isUnsignedColumnNum = 28;

    const SchemaColumnReplacement g_replacements[] = {
        {6, L"ORDINAL_POSITION", 4 /* SQL_INTEGER */, true, DSI_NULLABLE, 0, true},
        {isNullableColumnNum, L"IS_NULLABLE", -7 /* SQL_BIT */, false, DSI_NO_NULLS, 0, false},
        {dataTypeColumnNum, L"DATA_TYPE", 5 /* SQL_SMALLINT */, true, DSI_NO_NULLS, 0, false},
        {14, L"CHARACTER_OCTET_LENGTH", 4 /* SQL_INTEGER */, true, DSI_NULLABLE, 0, true},
        {15, L"NUMERIC_PRECISION", 5 /* SQL_SMALLINT */, true, DSI_NULLABLE, 0, true},
    };

    // The entries are positional, here 11, 28 and 10, and the three constants share one type, so
    // the compiler would accept them in the wrong order.
    const ColumnDescriptionLayout g_layout = {
        dataTypeColumnNum,
        isUnsignedColumnNum,
        isNullableColumnNum,
        g_replacements,
        sizeof(g_replacements) / sizeof(g_replacements[0])};
}

ColumnsSchemaResultAdapter::ColumnsSchemaResultAdapter() :
    ColumnDescriptionResultAdapter(g_layout)
{
}

ColumnsSchemaResultAdapter::~ColumnsSchemaResultAdapter()
{
}
}
}
