/*
 * Routes each searched statement to a visitor method of its own. The virtual AcceptVisitor selects
 * the class, and the Visit call then hands over the exact type, so a visitor can tell the
 * modified-rows forms from the plain ones without a cast.
 */
#include "SQLEngine/ETree/Statement/ETSearchedStatements.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

namespace Talvo
{
namespace SQLEngine
{
ETSearchedDelete::~ETSearchedDelete() {}

void ETSearchedDelete::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSearchedDelete(this);
}

ETSearchedUpdate::~ETSearchedUpdate() {}

void ETSearchedUpdate::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSearchedUpdate(this);
}
// Once this body is done, the wrapper's destructor runs and ends an execution that is still open.
ETSearchedDeleteModifiedRows::~ETSearchedDeleteModifiedRows() {}

void ETSearchedDeleteModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSearchedDeleteModifiedRows(this);
}

ETSearchedUpdateModifiedRows::~ETSearchedUpdateModifiedRows() {}

void ETSearchedUpdateModifiedRows::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitSearchedUpdateModifiedRows(this);
}
}
}
