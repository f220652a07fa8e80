/*
 * Holds a procedure's names and gives the engine a result list even when the data store supplies
 * none. GetResults prefers the list from DoGetResults and otherwise builds and keeps a
 * placeholder; Close walks whichever list GetResults returns. The parameter metadata class just
 * stores what it is given and owns the SQL type.
 */
#include "SQLEngine/DSIExt/DSIExtProcedure.h"

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/DSISimpleRowCountResult.h"
#include "DSI/Core/IResult.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

DSIExtParameterMetadata::DSIExtParameterMetadata(talvo_int16 in_parameterType, talvo_uint16 in_parameterNumber,
                                                 Support::AutoPtr<Support::SqlTypeMetadata> in_sqlType,
                                                 bool in_hasDefaultValue, const talvo_wstring& in_name,
                                                 bool in_isCaseSensitive, DSI::DSINullable in_nullable)
    : m_parameterType(in_parameterType),
      m_parameterNumber(in_parameterNumber),
      m_sqlType(std::move(in_sqlType)),
      m_hasDefaultValue(in_hasDefaultValue),
      m_name(in_name),
      m_isCaseSensitive(in_isCaseSensitive),
      m_nullable(in_nullable)
{
}

DSIExtParameterMetadata::~DSIExtParameterMetadata() {}

DSIExtProcedure::DSIExtProcedure(const talvo_wstring& in_catalogName, const talvo_wstring& in_schemaName,
                                 const talvo_wstring& in_procedureName)
    : m_catalogName(in_catalogName), m_schemaName(in_schemaName), m_procedureName(in_procedureName)
{
    // Catalog and schema names may be empty; only the procedure name is required.
    if (0 == m_procedureName.GetLength())
    {
        SE_THROW_LOGIC_ERROR();
    }
}

DSIExtProcedure::~DSIExtProcedure() {}

void DSIExtProcedure::Close()
{
    DSI::IResults* results = GetResults();
    TALVO_ASSERT(results);
    results->Reset();
    // The body runs before the first Next, so the result that is current after Reset is closed
    // too.
    do
    {
        // A row count has no cursor to close (its CloseCursor refuses).
        DSI::IResult* current = results->GetCurrentResult();
        if ((nullptr != current) && (DSI::DSI_RESULT_SET == current->GetResultType()))
        {
            current->CloseCursor();
        }
    } while (results->Next());
    results->Reset();
}

void DSIExtProcedure::GetCatalogName(talvo_wstring& out_name)
{
    out_name = m_catalogName;
}

void DSIExtProcedure::GetProcedureName(talvo_wstring& out_name)
{
    out_name = m_procedureName;
}

void DSIExtProcedure::GetSchemaName(talvo_wstring& out_name)
{
    out_name = m_schemaName;
}

DSI::IResults* DSIExtProcedure::GetResults()
{
    // Once the placeholder exists it is returned from here on and DoGetResults is not asked again.
    if (!m_results.IsNull())
    {
        return m_results.Get();
    }
    DSI::IResults* own = DoGetResults();
    if (nullptr != own)
    {
        // Not stored in m_results: the list stays the data store's, and the AutoPtr would delete
        // it.
        return own;
    }
    Support::AutoPtr<DSI::DSIResults> results(new DSI::DSIResults());
    // The cast turns -1 into the largest unsigned value, the mark for an unknown row count.
    results->AddResult(new DSI::DSISimpleRowCountResult(static_cast<talvo_uintnative>(-1)));
    m_results = std::move(results);
    return m_results.Get();
}

// Looks at the first entry alone, so a data store must declare the return value ahead of the other
// parameters. A null or empty list means no return value.
bool DSIExtProcedure::HasReturnValue()
{
    const std::vector<DSIExtParameterMetadata*>* parameters = GetParameters();
    return (nullptr != parameters) && !parameters->empty() && (SQL_RETURN_VALUE == parameters->front()->GetParameterType());
}
}
}
