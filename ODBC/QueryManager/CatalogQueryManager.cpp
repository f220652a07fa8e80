/*
 * Serves an already built catalog result through the query manager interface, owning it until
 * destruction and refusing requests for an executor or prepare metadata.
 */
#include "ODBC/QueryManager/CatalogQueryManager.h"

#include "DSI/Core/IResult.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

CatalogQueryManager::CatalogQueryManager(AutoPtr<DSI::IResult> in_result, Statement& in_statement)
    : QueryManager(in_statement), m_result(std::move(in_result))
{
}

CatalogQueryManager::~CatalogQueryManager()
{
    // The cursor refers to the result, so it goes first.
    CloseCursor();
    m_result.Attach(nullptr);
}

QueryExecutor* CatalogQueryManager::GetQueryExecutor()
{
    TALVO_THROW(ODBCInternalException("NoQueryExecutor"));
}

DSI::IColumns* CatalogQueryManager::GetPrepareMetadata()
{
    TALVO_ASSERT_MSG(false, "Should never be called!");
    // Reached only if the assertion returns; the caller then gets null.
    return nullptr;
}
