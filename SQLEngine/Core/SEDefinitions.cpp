#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
const Support::talvo_wstring SE_ADD_STR(L"binary plus");
const Support::talvo_wstring SE_SUBTRACT_STR(L"binary minus");
const Support::talvo_wstring SE_DIVIDE_STR(L"divide");
const Support::talvo_wstring SE_MULTIPLY_STR(L"multiply");
const Support::talvo_wstring SE_BOOLEAN_STR(L"boolean operation");
const Support::talvo_wstring SE_UNION_STR(L"union");
const Support::talvo_wstring SE_EXCEPT_STR(L"except");
const Support::talvo_wstring SE_INTERSECT_STR(L"intersect");
}
}
