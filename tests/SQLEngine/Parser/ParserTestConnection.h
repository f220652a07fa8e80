/*
 * Gives the parser a connection that answers property reads from memory. A read takes the value
 * that a test has set, or else builds the default from the DSI property table on first use and
 * keeps it, and each read is counted. Properties can be set by key or by name, and both ways end
 * in one conversion by the property's type. Constructing a connection also points the message
 * source at the folder of shipped texts, which needs TALVO_TEST_SOURCE_DIR to be set beforehand.
 */
#pragma once
// The connection the parser tests parse with: the connection properties the parser reads, with
// their DSI defaults unless a test sets them, the engine's shipped message texts and a locale.

#include "DSI/Client/CatalogFilterTestSupport.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace TalvoTest
{
    // GetProperty is const but writes to the counters and the defaults without a lock. Threads
    // that parse at the same time therefore need a connection each.
    class ParserTestConnection : public CatalogTestConnection
    {
    public:
        ParserTestConnection()
        {
            // The message source reads the folder when it first loads a text. Set once: the
            // corpus makes connections on several threads, and setenv races with getenv.
            static const bool s_pathSet = [] {
                // The initialiser of a function-local static runs once, and other threads wait
                // until it is done. The last argument of setenv replaces a value that is already
                // there; if the source folder is not set, the variable stays as it is.
                const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
                return (nullptr != root) &&
                       (0 == ::setenv("ERRORMESSAGESPATH", (std::string(root) + "/Support/Messages/xml").c_str(), 1));
            }();
            (void)s_pathSet;
            m_messages = Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource>(new Talvo::DSI::DSIMessageSource(false));
            m_messages->RegisterMessages("SQLEngineMessages", 4);
        }

        /// Sets a property from its text, converted to the property's type.
        void Set(Talvo::DSI::DSIConnPropertyKey in_key, const std::string& in_value)
        {
            using Talvo::Support::AttributeData;
            // The key is used directly as an index, so the table's order has to follow the key
            // values, and a key must lie within the table.
            const Talvo::DSI::DSIConnPropertyInfo& info = Talvo::DSI::DSI_CONN_PROPERTY_TABLE[in_key];
            switch (info.m_type)
            {
                case Talvo::Support::ATTR_WSTRING:
                    m_properties[in_key] = AttributeData::MakeNewWStringAttributeData(
                        Talvo::Support::talvo_wstring(in_value.data(), static_cast<talvo_int32>(in_value.size()),
                                                      Talvo::Support::ENC_UTF8));
                    return;
                case Talvo::Support::ATTR_UINT16:
                    // std::stoul throws for a text that does not start with a number, and that
                    // exception reaches the test. The caller keeps the number within the
                    // property's type, 0 to 65535 here.
                    m_properties[in_key] = AttributeData::MakeNewUInt16AttributeData(
                        static_cast<talvo_uint16>(std::stoul(in_value)));
                    return;
                case Talvo::Support::ATTR_UINT32:
                    m_properties[in_key] = AttributeData::MakeNewUInt32AttributeData(
                        static_cast<talvo_uint32>(std::stoul(in_value)));
                    return;
                default:
                    // A type without a conversion throws instead of being left at its default,
                    // which would let a test run with a setting it did not get.
                    throw std::invalid_argument(std::string("no text form for ") + info.m_name);
            }
        }

        /// Sets a property by its name ("DSI_CONN_MAX_COLUMNS_IN_SELECT"); false for an unknown name.
        bool Set(const std::string& in_name, const std::string& in_value)
        {
            for (const Talvo::DSI::DSIConnPropertyInfo& info : Talvo::DSI::DSI_CONN_PROPERTY_TABLE)
            {
                // The null check must come first: comparing a std::string with a null char pointer
                // is undefined.
                if ((nullptr != info.m_name) && (in_name == info.m_name))
                {
                    // Calls the overload that takes a key. A value that cannot be converted still
                    // throws; false is returned only when no name matches.
                    Set(info.m_key, in_value);
                    return true;
                }
            }
            return false;
        }

        /// The value set, else the property's DSI default; counts what the parser asks for.
        const Talvo::Support::AttributeData* GetProperty(Talvo::DSI::DSIConnPropertyKey in_key) const override
        {
            // Counted before the lookup, so reads answered from a default count as well.
            ++m_reads[in_key];
            const auto found = m_properties.find(in_key);
            if (m_properties.end() != found)
            {
                // The map keeps ownership. The pointer holds until the same property is set again
                // or the connection is destroyed; adding other properties does not move it, as map
                // nodes stay in place.
                return found->second.Get();
            }
            // The subscript creates an empty slot on the first read. Later reads find it filled
            // and get the same object back.
            auto& slot = m_defaults[in_key];
            if (slot.IsNull())
            {
                slot = MakeDefault(in_key);
            }
            return slot.Get();
        }

        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> GetMessageSource() override { return m_messages; }
        std::string GetLocale() override { return "en-US"; }

        /// How often the parser read a property.
        int Reads(Talvo::DSI::DSIConnPropertyKey in_key) const
        {
            // find is used because a subscript would add an entry, which a const method cannot do
            // here. A property that was not read gives 0.
            const auto found = m_reads.find(in_key);
            return (m_reads.end() == found) ? 0 : found->second;
        }

    private:
        static Talvo::Support::AutoPtr<Talvo::Support::AttributeData> MakeDefault(Talvo::DSI::DSIConnPropertyKey in_key)
        {
            using Talvo::Support::AttributeData;
            const Talvo::DSI::DSIConnPropertyInfo& info = Talvo::DSI::DSI_CONN_PROPERTY_TABLE[in_key];
            switch (info.m_type)
            {
                case Talvo::Support::ATTR_WSTRING:
                    // A table row without a text gives an empty string, since a wide string should
                    // not be built from a null pointer here.
                    return AttributeData::MakeNewWStringAttributeData(
                        Talvo::Support::talvo_wstring((nullptr == info.m_text) ? "" : info.m_text));
                case Talvo::Support::ATTR_UINT16:
                    return AttributeData::MakeNewUInt16AttributeData(static_cast<talvo_uint16>(info.m_number));
                case Talvo::Support::ATTR_UINT32:
                    return AttributeData::MakeNewUInt32AttributeData(static_cast<talvo_uint32>(info.m_number));
                default:
                    // Reached when the parser reads a property of another type; the exception
                    // names it, so that a conversion can be added both here and in Set.
                    throw std::logic_error(std::string("the parser does not read ") + info.m_name);
            }
        }

        std::map<Talvo::DSI::DSIConnPropertyKey, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>> m_properties;
        // Mutable because GetProperty is const in the interface yet fills this map. It is kept
        // apart from m_properties so that a default does not pass for a value set by a test.
        mutable std::map<Talvo::DSI::DSIConnPropertyKey, Talvo::Support::AutoPtr<Talvo::Support::AttributeData>> m_defaults;
        mutable std::map<Talvo::DSI::DSIConnPropertyKey, int> m_reads;
        Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> m_messages;
    };
}
