#include "game/tutorial/message_table_io.h"

#include <string>
#include <utility>

#include "game/stage/json_document.h"
#include "game/stage/stage_io.h"

namespace Veltrane {

namespace {

constexpr const char* kLoad = "MessageTableLoader::Load";

std::shared_ptr<MessageTable> LoadText(std::string_view text, std::string source) {
  const json_io::Reader r(kLoad, std::move(source));
  json_io::Node root;
  std::string error;
  if (!json_io::Parse(text, root, error)) {
    r.Fail("", error);
    return nullptr;
  }
  if (!r.ExpectRecord(root, "", {"messages"})) return nullptr;
  const json_io::Node& list = *root.Find("messages");
  if (!r.ExpectList(list, "messages")) return nullptr;

  auto table = std::make_shared<MessageTable>();
  table->messages->reserve(list.items.size());
  for (size_t i = 0; i < list.items.size(); ++i) {
    const std::string field = json_io::Item("messages", i);
    const json_io::Node& item = list.items[i];
    if (!r.ExpectRecord(item, field, {"text"})) return nullptr;
    const std::string textField = json_io::Member(field, "text");
    const json_io::Node& texts = *item.Find("text");
    if (!r.ExpectList(texts, textField)) return nullptr;
    // A missing language would show an empty label; a surplus one means the
    // file was written for another set of languages.
    if (texts.items.size() != static_cast<size_t>(Message::kLanguageCount)) {
      r.Fail(textField, "expected " + std::to_string(Message::kLanguageCount) + " texts (Japanese, English), found " +
                            std::to_string(texts.items.size()));
      return nullptr;
    }
    Message message;
    for (size_t k = 0; k < texts.items.size(); ++k)
      if (!r.ReadString(texts.items[k], json_io::Item(textField, k), message.text[k])) return nullptr;
    table->messages->push_back(std::move(message));
  }
  return table;
}

}  // namespace

std::shared_ptr<MessageTable> MessageTableLoader::LoadFromString(std::string_view text, std::string_view source) {
  return LoadText(text, std::string(source));
}

std::shared_ptr<MessageTable> MessageTableLoader::LoadFromFile(const std::filesystem::path& file) {
  std::string text, why;
  if (!json_io::ReadTextFile(file, text, why)) {
    json_io::Reader(kLoad, file.string()).Fail("", why);
    return nullptr;
  }
  return LoadText(text, file.string());
}

std::shared_ptr<MessageTable> MessageTableLoader::LoadResource(const std::filesystem::path& assetsDir,
                                                               std::string_view resourcePath) {
  const std::string source = std::string(resourcePath) + std::string(StageLoader::kFileExtension);
  std::string text, why;
  if (!json_io::ReadTextFile(StageLoader::ResourceFile(assetsDir, resourcePath), text, why)) {
    json_io::Reader(kLoad, source).Fail("", why);
    return nullptr;
  }
  return LoadText(text, source);
}

}  // namespace Veltrane
