// A plain libcurl client for the stand-in server's own tests: sends one
// request and hands back the libcurl result, status, headers and body.
#pragma once

#include <curl/curl.h>

#include <string>

struct test_reply {
    CURLcode rc = CURLE_OK;
    long status = 0;
    std::string headers; // the raw header lines
    std::string body;
};

struct test_request {
    std::string url;
    const std::string* body = nullptr; // given = POST of these bytes as text/xml
    std::string user_password;         // "user:password" for Basic authentication
    std::string ca_path;               // CA that HTTPS peers are verified against
    long timeout_ms = 20000;
};

inline size_t test_collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

inline test_reply test_fetch(const test_request& request)
{
    test_reply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.rc = CURLE_FAILED_INIT;
        return reply;
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.timeout_ms);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, test_collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, test_collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    curl_slist* headers = nullptr;
    if (request.body) {
        headers = curl_slist_append(headers, "Content-Type: text/xml");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)request.body->size());
    }
    if (!request.user_password.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
        curl_easy_setopt(curl, CURLOPT_USERPWD, request.user_password.c_str());
    }
    if (!request.ca_path.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_path.c_str());
    reply.rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}
