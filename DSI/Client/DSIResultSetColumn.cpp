#include "DSI/Client/DSIResultSetColumn.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIResultSetColumn::DSIResultSetColumn(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata) :
    DSIColumn(std::move(in_metadata), std::move(in_columnMetadata))
{
}

DSIResultSetColumn::~DSIResultSetColumn()
{
}
}
}
