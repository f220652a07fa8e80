/*
 * Builds a SASL callback list whose contexts point into buffers this object owns: both name
 * entries carry the user string, the password entry a secret block. The static functions hand
 * those pointers back uncopied, so the object must outlive whatever uses the list.
 */
#pragma once
// Cyrus SASL client callbacks that answer PLAIN's user and password, for tests that sign in to the
// test server without the driver's own callbacks.

#include <sasl/sasl.h>

#include <cstring>
#include <string>
#include <vector>

namespace TalvoTest
{
    class SaslPlainCallbacks
    {
    public:
        SaslPlainCallbacks(std::string in_user, const std::string& in_password) :
            m_user(std::move(in_user)),
            m_secretBlock(sizeof(sasl_secret_t) + in_password.size())
        {
            // sasl_secret_t ends in a one-byte data array, so its size plus the password's length
            // always holds the bytes. No terminator is written; len alone marks the end.
            auto* secret = reinterpret_cast<sasl_secret_t*>(m_secretBlock.data());
            secret->len = in_password.size();
            std::memcpy(secret->data, in_password.data(), in_password.size());
            void* user = const_cast<char*>(m_user.c_str());
            m_callbacks = {{SASL_CB_USER, AsCallback(&GetName), user},
                           {SASL_CB_AUTHNAME, AsCallback(&GetName), user},
                           {SASL_CB_PASS, AsCallback(&GetPassword), secret},
                           {SASL_CB_LIST_END, nullptr, nullptr}};
        }

        // A copied list would still point into the source object's buffers.
        SaslPlainCallbacks(const SaslPlainCallbacks&) = delete;
        SaslPlainCallbacks& operator=(const SaslPlainCallbacks&) = delete;

        /// The list, ended by SASL_CB_LIST_END; valid while this object lives.
        sasl_callback_t* Get() { return m_callbacks.data(); }

    private:
        static int GetName(void* in_context, int, const char** out_result, unsigned* out_length)
        {
            *out_result = static_cast<const char*>(in_context);
            // The length is optional for the caller, so null must be accepted.
            if (nullptr != out_length)
            {
                *out_length = static_cast<unsigned>(std::strlen(*out_result));
            }
            return SASL_OK;
        }

        static int GetPassword(sasl_conn_t*, void* in_context, int, sasl_secret_t** out_secret)
        {
            *out_secret = static_cast<sasl_secret_t*>(in_context);
            return SASL_OK;
        }

        // The list stores every callback under one generic type. The library calls each by the
        // signature its id implies, so a function paired with the wrong id still compiles.
        template <typename F>
        static int (*AsCallback(F in_function))()
        {
            return reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(in_function));
        }

        std::string m_user;
        std::vector<uint8_t> m_secretBlock;
        std::vector<sasl_callback_t> m_callbacks;
    };
}
