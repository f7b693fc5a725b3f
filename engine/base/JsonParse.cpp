#include "engine/base/JsonParse.h"

#include <json/reader.h>

#include <exception>
#include <memory>

namespace eng {

bool parseJson(const std::string& text, Json::Value& root, std::string& errors, const JsonParseOptions& options) {
    root = Json::Value();
    errors.clear();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = options.collectComments;
    builder["allowSpecialFloats"] = options.allowSpecialFloats;
    builder["failIfExtra"] = options.failIfExtra;
    // Past its stack limit the reader throws instead of failing; refusing a
    // smaller depth first keeps the conversions that recurse over the value
    // shallow too.
    builder["stackLimit"] = kJsonNestingLimit;
    try {
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        bool parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
        if (!parsed) root = Json::Value();
        return parsed;
    } catch (const std::exception& error) {
        errors = error.what();
    } catch (...) {
        errors = "unknown error";
    }
    root = Json::Value();
    return false;
}

}  // namespace eng
