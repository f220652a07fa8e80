#include "DSI/Client/DSIExtCollationTypeTable.h"

namespace Talvo
{
namespace DSI
{
    // Ordered by code; the test checks that every code appears once, in order.
    const DSIExtCollationTypeTable::Entry DSIExtCollationTypeTable::s_lookupTable[17] = {
        { 0, "standard" },
        { 1, "big5han" },
        { 2, "dictionary" },
        { 3, "direct" },
        { 4, "gb2312han" },
        { 5, "phonebook" },
        { 6, "phonetic" },
        { 7, "pinyin" },
        { 8, "reformed" },
        { 9, "search" },
        { 10, "stroke" },
        { 11, "traditional" },
        { 12, "unihan" },
        { 13, "compat" },
        { 14, "eor" },
        { 15, "searchjl" },
        { 16, "zhuyin" },
    };
}
}
