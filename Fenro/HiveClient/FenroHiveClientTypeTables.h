#pragma once
// The HiveServer2 client's type vocabulary: the SQL type of a server column type, the form its
// values travel in, and the columns of a DESC result.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Fenro
{
    /// The SQL type of a primitive TTypeId; SQL_VARCHAR for a type without an entry (STRING,
    /// the complex types, TIMESTAMPLOCALTZ).
    talvo_int16 GetSqlTypeOfHiveType(talvo_int32 in_typeId);

    /// The form a primitive TTypeId's values travel in; string for a type without an entry.
    FenroCType GetCTypeOfHiveType(talvo_int32 in_typeId);

    /// Columns of a DESC result: name, type text, comment.
    extern const talvo_uint32 DESC_TBL_RESULT_COL_IDXES[3];
}
}
