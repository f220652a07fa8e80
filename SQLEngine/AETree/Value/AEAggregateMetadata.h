#pragma once
// What the aggregate nodes share: the text of a set quantifier in their logs.

#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
    /// "ALL" or "DISTINCT"; another value fails an assertion.
    Support::talvo_wstring AESetQuantifierText(SESetQuantifier in_setQuantifier);
}
}
