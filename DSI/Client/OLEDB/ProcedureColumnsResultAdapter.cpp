/*
 * Supplies the column positions and re-declared columns from which the shared
 * ColumnDescriptionResultAdapter serves a PROCEDURE_COLUMNS rowset. The constructor hands over the
 * layout, and the base does the rest.
 */
#include "DSI/Client/OLEDB/ProcedureColumnsResultAdapter.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint16 isNullableColumnNum = 8;
    constexpr talvo_uint16 dataTypeColumnNum = 9;
    constexpr talvo_uint16 unsignedColumnNum = 16;

    const SchemaColumnReplacement g_replacements[] = {
        {7, L"ORDINAL_POSITION", 4 /* SQL_INTEGER */, true, DSI_NULLABLE, 0, true},
        {isNullableColumnNum, L"IS_NULLABLE", -7 /* SQL_BIT */, false, DSI_NO_NULLS, 0, false},
        {dataTypeColumnNum, L"DATA_TYPE", 5 /* SQL_SMALLINT */, true, DSI_NO_NULLS, 0, false},
        {12, L"CHARACTER_OCTET_LENGTH", 4 /* SQL_INTEGER */, true, DSI_NO_NULLS, 0, true},
        {13, L"NUMERIC_PRECISION", 4 /* SQL_INTEGER */, true, DSI_NO_NULLS, 0, true},
    };

    // The order is data type, unsigned flag, nullability, here 9, 16 and 8; the constants share
    // one type, so a swap would compile unnoticed.
    const ColumnDescriptionLayout g_layout = {
        dataTypeColumnNum,
        unsignedColumnNum,
        isNullableColumnNum,
        g_replacements,
        sizeof(g_replacements) / sizeof(g_replacements[0])};
}

ProcedureColumnsResultAdapter::ProcedureColumnsResultAdapter() :
    ColumnDescriptionResultAdapter(g_layout)
{
}

ProcedureColumnsResultAdapter::~ProcedureColumnsResultAdapter()
{
}
}
}
