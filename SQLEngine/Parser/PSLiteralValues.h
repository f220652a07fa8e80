#pragma once
// The kinds and texts of a list of literals in three flat arrays: an IN list of a hundred
// thousand numbers costs a few bytes an element, not a parse node and an algebra node each. The
// parse tree and the algebra tree share one list; it does not change once the parse is done.

#include "SQLEngine/Parser/PSTypes.h"
#include "Support/PlatformAbstraction/ThreadSafeSharedObject.h"

#include <cstdint>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class PSLiteralValues : public Support::ThreadSafeSharedObject
    {
    public:
        /// Whether a literal of this kind can be held here: a number, a character string or a
        /// binary string (the kinds a lone literal token gives).
        static bool IsHeldKind(PSLiteralType in_kind);

        /// Appends a literal; throws std::bad_alloc when memory runs out, the list unchanged.
        void Append(PSLiteralType in_kind, const Support::talvo_wstring& in_text);

        size_t GetCount() const { return m_kinds.size(); }

        /// Frees the arrays' spare capacity (an allocation that fails keeps it).
        void ShrinkToFit();

        PSLiteralType GetKind(size_t in_index) const { return static_cast<PSLiteralType>(m_kinds[in_index]); }

        /// The text of the literal at in_index, as its token gave it.
        Support::talvo_wstring GetText(size_t in_index) const;

        /// Whether both hold the same kinds and texts in the same order.
        bool operator==(const PSLiteralValues& in_other) const;

    private:
        std::vector<UChar> m_units;
        // One past each text's last unit in m_units.
        std::vector<uint32_t> m_ends;
        std::vector<uint8_t> m_kinds;
    };
}
}
