/*
 * Passes both parts straight to DSIColumn, which takes ownership and checks them; adds no state or
 * behaviour.
 */
#include "DSI/Client/DSICustomMetadataColumn.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSICustomMetadataColumn::DSICustomMetadataColumn(AutoPtr<SqlTypeMetadata> in_metadata, AutoPtr<DSIColumnMetadata> in_columnMetadata) :
    DSIColumn(std::move(in_metadata), std::move(in_columnMetadata))
{
}

DSICustomMetadataColumn::~DSICustomMetadataColumn()
{
}
}
}
