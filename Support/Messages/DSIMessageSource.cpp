/*
 * Turns a component id and a message key into finished UTF-8 based text and a native error code,
 * using XML message files chosen by locale. Both LoadMessage overloads end in DoLoadMessage, which
 * settles the folder, takes the lock, tries the texts built earlier and then asks GetFile for one
 * candidate file after another. GetFile parses a file once through the expat handlers of
 * MessageFile and keeps the outcome. Registering a file or changing the vendor name drops the
 * built texts, while a changed folder drops the parsed files as well. A lookup that finds nothing
 * still yields a text, which says why.
 */
#include "Support/Messages/DSIMessageSource.h"

#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Tools/TalvoTrace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expat.h>

namespace Talvo
{
namespace DSI
{
using Support::CriticalSectionLock;
using Support::FromUtf8;
using Support::talvo_wstring;

namespace
{
    const char* const DEFAULT_VENDOR = "Talvo";
    const char* const DEFAULT_LOCALE = "en-US";
    const char* const MESSAGES_PATH_KEY = "ERRORMESSAGESPATH";
    const char* const MESSAGES_FOLDER = "ErrorMessages";
    const char* const LOOKUP_FAILURE_COMPONENT = "DSI";
    const size_t MAX_BUILT_MESSAGES = 1024;

    // Replaces each %N% (N from 1) by the N-th parameter in one left-to-right pass, so text
    // brought in by a parameter is never expanded again. Unknown numbers stay as written.
    std::string FillParameters(const std::string& in_text, const std::vector<std::string>& in_parameters)
    {
        std::string result;
        result.reserve(in_text.size());
        size_t pos = 0;
        while (pos < in_text.size())
        {
            const char c = in_text[pos];
            if ('%' == c)
            {
                size_t digitsEnd = pos + 1;
                // Stops after nine digits, so the number is at most 999999999 and strtoul cannot
                // overflow.
                while ((digitsEnd < in_text.size()) && (in_text[digitsEnd] >= '0') &&
                       (in_text[digitsEnd] <= '9') && (digitsEnd - pos <= 9))
                {
                    ++digitsEnd;
                }
                if ((digitsEnd > pos + 1) && (digitsEnd < in_text.size()) && ('%' == in_text[digitsEnd]))
                {
                    const unsigned long number =
                        std::strtoul(in_text.substr(pos + 1, digitsEnd - pos - 1).c_str(), nullptr, 10);
                    // For 0 or a number above the parameter count, only the percent sign is copied
                    // and the scan goes on at the next character. The closing sign can therefore
                    // open another placeholder: with the single parameter "x", "%3%1%" becomes
                    // "%3x".
                    if ((number >= 1) && (number <= in_parameters.size()))
                    {
                        result.append(in_parameters[number - 1]);
                        pos = digitsEnd + 1;
                        continue;
                    }
                }
            }
            result.push_back(c);
            ++pos;
        }
        return result;
    }

    bool ReadWholeFile(const std::string& in_path, std::string& out_content)
    {
        FILE* file = std::fopen(in_path.c_str(), "rbe");
        if (nullptr == file)
        {
            return false;
        }
        out_content.clear();
        char buffer[8192];
        size_t count = 0;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            out_content.append(buffer, count);
        }
        // fread returns 0 both at the end of the file and on an error, so only ferror tells a
        // complete read from a broken one. It has to be asked before the file is closed.
        const bool isOk = (0 == std::ferror(file));
        std::fclose(file);
        return isOk;
    }
}

// One parsed message file: components by id, each with its messages by key. The static functions
// are expat callbacks and their helpers; they reach the object through ParseState, since expat
// hands them only a plain pointer.
struct DSIMessageSource::MessageFile
{
    struct Message
    {
        std::string m_text;
        talvo_int32 m_nativeErrorCode;
    };

    struct Component
    {
        std::string m_name;
        std::map<std::string, Message> m_messages;
    };

    std::map<talvo_int32, Component> m_components;

    /// Expat handler state while the file is read.
    struct ParseState
    {
        MessageFile* m_file;
        // This pointer and the next refer to entries inside the maps, which stay in place when a
        // std::map grows. They are null outside a matching element, and the handlers use that to
        // tell where they are.
        Component* m_component;
        Message* m_message;
        // Count of open elements: 1 is the root, 2 a component, 3 a message.
        int m_depth;
        bool m_isBad;
    };

    static const char* FindAttribute(const XML_Char** in_attributes, const char* in_name)
    {
        // Expat passes names and values alternately and ends the array with a null, hence the step
        // of two.
        for (int i = 0; nullptr != in_attributes[i]; i += 2)
        {
            if (0 == std::strcmp(in_attributes[i], in_name))
            {
                return in_attributes[i + 1];
            }
        }
        return nullptr;
    }

    // Accepts a whole decimal number that fits 32 bits. "12x", an empty text and a missing
    // attribute (null) are refused and leave out_value untouched; leading blanks and a sign are
    // accepted, as strtol skips or reads them.
    static bool ParseInt(const char* in_text, talvo_int32& out_value)
    {
        if ((nullptr == in_text) || ('\0' == *in_text))
        {
            return false;
        }
        char* end = nullptr;
        // strtol sets errno on overflow but does not reset it on success, so an old value would
        // look like a failure.
        errno = 0;
        const long value = std::strtol(in_text, &end, 10);
        if ((0 != errno) || ('\0' != *end) || (value < INT32_MIN) || (value > INT32_MAX))
        {
            return false;
        }
        out_value = static_cast<talvo_int32>(value);
        return true;
    }

    // Acts only on a Component at depth 2 and a Message at depth 3 within one. Other elements are
    // merely counted, and the name of the root is not checked.
    static void XMLCALL OnStart(void* in_state, const XML_Char* in_name, const XML_Char** in_attributes)
    {
        ParseState& state = *static_cast<ParseState*>(in_state);
        ++state.m_depth;
        if ((2 == state.m_depth) && (0 == std::strcmp(in_name, "Component")))
        {
            talvo_int32 id = 0;
            const char* name = FindAttribute(in_attributes, "Name");
            if (!ParseInt(FindAttribute(in_attributes, "ID"), id) || (nullptr == name))
            {
                // Parsing goes on after a layout error, but the flag makes Parse fail in the end.
                // The component pointer is still null here, so the messages inside this element
                // are skipped.
                state.m_isBad = true;
                return;
            }
            // An id that occurs twice shares one entry: the messages of both elements are merged
            // and the later name wins.
            state.m_component = &state.m_file->m_components[id];
            state.m_component->m_name = name;
        }
        else if ((3 == state.m_depth) && (nullptr != state.m_component) &&
                 (0 == std::strcmp(in_name, "Message")))
        {
            const char* key = FindAttribute(in_attributes, "Key");
            talvo_int32 native = 0;
            if ((nullptr == key) || !ParseInt(FindAttribute(in_attributes, "NativeError"), native))
            {
                state.m_isBad = true;
                return;
            }
            Message& message = state.m_component->m_messages[key];
            // With a repeated key the entry already holds text, and OnText appends; without the
            // clear the two texts would run together. The later message replaces the earlier one.
            message.m_text.clear();
            message.m_nativeErrorCode = native;
            state.m_message = &message;
        }
    }

    // Looks at the depth before lowering it, so the value is still that of the element being
    // closed.
    static void XMLCALL OnEnd(void* in_state, const XML_Char* /* in_name */)
    {
        ParseState& state = *static_cast<ParseState*>(in_state);
        if (3 == state.m_depth)
        {
            state.m_message = nullptr;
        }
        else if (2 == state.m_depth)
        {
            state.m_component = nullptr;
        }
        --state.m_depth;
    }

    static void XMLCALL OnText(void* in_state, const XML_Char* in_text, int in_length)
    {
        ParseState& state = *static_cast<ParseState*>(in_state);
        // Expat may deliver one text in several pieces, so each is appended. Text of an element
        // nested in a message arrives at depth 4 and is left out.
        if ((nullptr != state.m_message) && (3 == state.m_depth) && (in_length > 0))
        {
            state.m_message->m_text.append(in_text, static_cast<size_t>(in_length));
        }
    }

    /// Reads the file; false when it is not well-formed or breaks the layout.
    bool Parse(const std::string& in_content)
    {
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (nullptr == parser)
        {
            return false;
        }
        ParseState state = { this, nullptr, nullptr, 0, false };
        XML_SetUserData(parser, &state);
        XML_SetElementHandler(parser, &OnStart, &OnEnd);
        XML_SetCharacterDataHandler(parser, &OnText);
        // The whole content goes in as the one and final piece, so a document that breaks off, or
        // an empty file, is reported as an error here.
        const bool isParsed = (XML_STATUS_OK == XML_Parse(
            parser, in_content.data(), static_cast<int>(in_content.size()), XML_TRUE));
        if (!isParsed)
        {
            // The line and error code belong to the parser and must be read before it is freed.
            TALVO_TRACE(2, "Message file parse error at line %lu: %s",
                        static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                        XML_ErrorString(XML_GetErrorCode(parser)));
        }
        XML_ParserFree(parser);
        return isParsed && !state.m_isBad;
    }
};

DSIMessageSource::DSIMessageSource(bool in_useVendorPrefix)
    : m_useVendorPrefix(in_useVendorPrefix), m_vendorName(DEFAULT_VENDOR)
{
}

// Defined here, where MessageFile is complete: the unique_ptr entries of m_files need the full
// type to delete it.
DSIMessageSource::~DSIMessageSource()
{
}

void DSIMessageSource::LoadMessage(
    const std::string& in_locale,
    const talvo_wstring& in_key,
    talvo_int32 in_componentId,
    talvo_wstring& out_message,
    talvo_int32& out_nativeErrorCode)
{
    // The null list tells DoLoadMessage that the text may be taken from and put into
    // m_builtMessages. Placeholders such as %1% stay in the text as written.
    DoLoadMessage(in_locale, in_key, in_componentId, nullptr, out_message, out_nativeErrorCode);
}

void DSIMessageSource::LoadMessage(
    const std::string& in_locale,
    const talvo_wstring& in_key,
    talvo_int32 in_componentId,
    const std::vector<talvo_wstring>& in_parameters,
    talvo_wstring& out_message,
    talvo_int32& out_nativeErrorCode)
{
    // Passing a list, even an empty one, bypasses the built texts, as their key does not include
    // parameters.
    DoLoadMessage(in_locale, in_key, in_componentId, &in_parameters, out_message, out_nativeErrorCode);
}

void DSIMessageSource::RegisterMessages(const std::string& in_fileBaseName, talvo_int32 in_componentId)
{
    CriticalSectionLock lock(m_lock);
    // A second registration for the same component replaces the first. The built texts may come
    // from the former file and have to go; m_files can stay, because it is keyed by full path.
    m_registeredFiles[in_componentId] = in_fileBaseName;
    m_builtMessages.clear();
}

void DSIMessageSource::SetVendorName(const talvo_wstring& in_vendorName)
{
    CriticalSectionLock lock(m_lock);
    m_vendorName = in_vendorName.GetAsAnsiString(Support::ENC_UTF8);
    // The built texts may carry the old vendor name in their prefix.
    m_builtMessages.clear();
}

std::string DSIMessageSource::GetDefaultMessagesPath()
{
    return Support::DirectoryUtil::GetDirectoryPath().GetAsAnsiString(Support::ENC_UTF8) + "/" + MESSAGES_FOLDER;
}

void DSIMessageSource::DoLoadMessage(
    const std::string& in_locale,
    const talvo_wstring& in_key,
    talvo_int32 in_componentId,
    const std::vector<talvo_wstring>* in_parameters,
    talvo_wstring& out_message,
    talvo_int32& out_nativeErrorCode)
{
    const std::string key = in_key.GetAsAnsiString(Support::ENC_UTF8);
    std::vector<std::string> parameters;
    if (nullptr != in_parameters)
    {
        for (const talvo_wstring& parameter : *in_parameters)
        {
            parameters.push_back(parameter.GetAsAnsiString(Support::ENC_UTF8));
        }
    }

    std::string path = Support::TalvoSettingReader::ReadSetting(MESSAGES_PATH_KEY);
    if (path.empty())
    {
        path = GetDefaultMessagesPath();
    }

    CriticalSectionLock lock(m_lock);
    // Parsed files and built texts hold only for the folder they came from, so both are dropped
    // together when the folder differs from that of the previous lookup.
    if (path != m_cachedPath)
    {
        m_files.clear();
        m_builtMessages.clear();
        m_cachedPath = path;
    }
    // Holds the locale as requested, not the one the text was found in, so a fallback to en-US is
    // also remembered under the requested locale.
    const std::tuple<std::string, std::string, talvo_int32> builtKey(in_locale, key, in_componentId);
    if (nullptr == in_parameters)
    {
        const auto built = m_builtMessages.find(builtKey);
        if (m_builtMessages.end() != built)
        {
            out_message = built->second.first;
            out_nativeErrorCode = built->second.second;
            return;
        }
    }
    const std::string vendorPrefix = m_useVendorPrefix ? ("[" + m_vendorName + "]") : std::string();

    std::string reason;
    std::map<talvo_int32, std::string>::const_iterator registered = m_registeredFiles.find(in_componentId);
    if (m_registeredFiles.end() == registered)
    {
        reason = "No message file is registered for the component.";
    }
    else
    {
        const std::string& base = registered->second;
        std::vector<std::string> locales;
        // The requested locale comes first, then en-US unless it is the same. For "de-DE" and base
        // "Net" the order is de-DE/Net.xml, Net_de-DE.xml, en-US/Net.xml, Net_en-US.xml, and the
        // first file that holds both component and key wins.
        locales.push_back(in_locale.empty() ? std::string(DEFAULT_LOCALE) : in_locale);
        if (locales.front() != DEFAULT_LOCALE)
        {
            locales.push_back(DEFAULT_LOCALE);
        }

        bool isAnyFileRead = false;
        for (const std::string& locale : locales)
        {
            const std::string candidates[] = {
                path + "/" + locale + "/" + base + ".xml",
                path + "/" + base + "_" + locale + ".xml" };
            for (const std::string& candidate : candidates)
            {
                const MessageFile* file = GetFile(candidate);
                if (nullptr == file)
                {
                    continue;
                }
                // Set even when the component or key is absent from the file; it only decides
                // which reason the failure text gives.
                isAnyFileRead = true;
                std::map<talvo_int32, MessageFile::Component>::const_iterator component =
                    file->m_components.find(in_componentId);
                if (file->m_components.end() == component)
                {
                    continue;
                }
                std::map<std::string, MessageFile::Message>::const_iterator message =
                    component->second.m_messages.find(key);
                if (component->second.m_messages.end() == message)
                {
                    continue;
                }
                out_nativeErrorCode = message->second.m_nativeErrorCode;
                // Only the message text goes through FillParameters, so percent signs in the
                // vendor or component name are left alone. With the prefix on, component "Net",
                // code 10 and text "Lost %1%" with parameter "link" give "[Talvo][Net] (10) Lost
                // link".
                out_message = FromUtf8(
                    vendorPrefix + "[" + component->second.m_name + "] (" +
                    std::to_string(message->second.m_nativeErrorCode) + ") " +
                    FillParameters(message->second.m_text, parameters));
                if (nullptr == in_parameters)
                {
                    // Keys come from the code, so the map stays small; the bound only guards it.
                    if (MAX_BUILT_MESSAGES <= m_builtMessages.size())
                    {
                        m_builtMessages.clear();
                    }
                    m_builtMessages.emplace(builtKey, std::make_pair(out_message, out_nativeErrorCode));
                }
                return;
            }
        }
        reason = isAnyFileRead
            ? "The message key was not found in the message file \"" + base + "\"."
            : "The message file \"" + base + "\" was not found under \"" + path + "\".";
    }

    // Reached when no candidate held the message. This text is not added to m_builtMessages, so it
    // is put together again on each failing lookup.
    std::string text = vendorPrefix + "[" + LOOKUP_FAILURE_COMPONENT +
        "] An error occurred while attempting to retrieve the error message for key '" + key + "'";
    if (nullptr != in_parameters)
    {
        text += " with message parameters [";
        for (size_t i = 0; i < parameters.size(); ++i)
        {
            text += (0 == i) ? "" : ", ";
            text += parameters[i];
        }
        text += "]";
    }
    text += " and component ID " + std::to_string(in_componentId) + ": " + reason;
    out_message = FromUtf8(text);
    out_nativeErrorCode = -1;
}

// The caller must hold m_lock. The result belongs to m_files and is valid until DoLoadMessage
// clears that map for another folder.
const DSIMessageSource::MessageFile* DSIMessageSource::GetFile(const std::string& in_path)
{
    std::map<std::string, std::unique_ptr<MessageFile>>::const_iterator cached = m_files.find(in_path);
    if (m_files.end() != cached)
    {
        // May be null for a file that failed earlier; such an entry also stays until the folder
        // changes.
        return cached->second.get();
    }

    // A missing or broken file is remembered as null so it is not read again on every lookup.
    std::unique_ptr<MessageFile> file;
    std::string content;
    if (ReadWholeFile(in_path, content))
    {
        file.reset(new MessageFile());
        if (!file->Parse(content))
        {
            TALVO_TRACE(1, "Message file \"%s\" is malformed; it is ignored.", in_path.c_str());
            file.reset();
        }
    }
    // Taken before the move, which leaves the local pointer null; the object itself stays at the
    // same address.
    const MessageFile* result = file.get();
    m_files[in_path] = std::move(file);
    return result;
}
}
}
