// Reply and request texts, and the request accessors.

#include <strings.h>

#include <string>

#include "fake/fake_device.h"

namespace fake {
namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// The library's escaping of a value placed inside an element.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// A null content omits the element, while an empty string still writes an empty content element.
// Content is inserted as raw XML, so it must already be well formed.
std::string XmlReplyText(int error, const std::string* content, const std::string& command) {
    std::string out = kDeclaration;
    out += "<envelope><header></header><body>";
    if (!command.empty()) out += "<command>" + command + "</command>";
    out += "<error>" + std::to_string(error) + "</error>";
    if (content) out += "<content>" + *content + "</content>";
    out += "</body></envelope>";
    return out;
}

}  // namespace

// Ignores case and returns the first match. An absent header and an empty one both give "", and
// HasHeader tells them apart.
std::string Request::Header(const std::string& name) const {
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
    return "";
}

bool Request::HasHeader(const std::string& name) const {
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return true;
    return false;
}

std::string XmlReply(int error, const std::string& content, const std::string& command) {
    return XmlReplyText(error, &content, command);
}

std::string XmlReplyNoContent(int error, const std::string& command) {
    return XmlReplyText(error, nullptr, command);
}

// A null body is left out, so error 3 alone gives {"error":3}.
std::string JsonReply(int error, const nlohmann::json& body) {
    std::string out = "{\"error\":" + std::to_string(error);
    if (!body.is_null()) out += ",\"body\":" + body.dump();
    return out + "}";
}

// User, password and command are escaped, but content goes in unchanged so that it can carry
// elements.
std::string XmlRequest(const std::string& command, const std::string& content, const std::string& user,
                       const std::string& password) {
    return std::string(kDeclaration) + "<envelope><header><security>username</security><username>" + Escape(user) +
           "</username><password>" + Escape(password) + "</password></header><body><command>" + Escape(command) +
           "</command>" + content + "</body></envelope>";
}

// content is the text of one or more JSON members without outer braces, such as "a": 1, because it
// follows a comma inside the body object.
std::string JsonRequest(const std::string& command, const std::string& content) {
    return "{ \"header\": { \"security\": \"username\",\"username\": \"admin\",\"password\": \"123456\","
           "\"passwordencode\": 1 }, \"body\": { \"command\": \"" +
           command + "\", " + content + " } }";
}

// Takes what lies between the first closing command tag and the last closing body tag, so for an
// XmlRequest text it returns the content passed in. A missing tag gives "".
std::string XmlContent(const std::string& body) {
    const std::string open = "</command>";
    size_t start = body.find(open);
    if (start == std::string::npos) return "";
    start += open.size();
    size_t end = body.rfind("</body>");
    if (end == std::string::npos || end < start) return "";
    return body.substr(start, end - start);
}

}  // namespace fake
