/*
 * Builds a MessageTable from JSON text, all or nothing: the first check that fails ends the load
 * with a null pointer, and the partly filled table is dropped. The three public loaders meet in
 * LoadText; those that start from a file go through LoadFile, which reads it first. A source name
 * travels along with the text so that reports can say where it came from.
 */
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
  if (!r.Parse(text, root)) return nullptr;
  if (!r.ExpectRecord(root, "", {"messages"})) return nullptr;
  // Find's result is dereferenced without a test, so this must stay behind the ExpectRecord call
  // that demands the field.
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
    // The count check above makes k run from 0 to kLanguageCount - 1, so each string lands at its
    // language's index.
    for (size_t k = 0; k < texts.items.size(); ++k)
      if (!r.ReadString(texts.items[k], json_io::Item(textField, k), message.text[k])) return nullptr;
    table->messages->push_back(std::move(message));
  }
  return table;
}

std::shared_ptr<MessageTable> LoadFile(const std::filesystem::path& file, std::string source) {
  std::string text;
  // This reader gets a copy of the name, because LoadText takes over the original afterwards.
  if (!json_io::Reader(kLoad, source).ReadFile(file, text)) return nullptr;
  return LoadText(text, std::move(source));
}

}  // namespace

std::shared_ptr<MessageTable> MessageTableLoader::LoadFromString(std::string_view text, std::string_view source) {
  return LoadText(text, std::string(source));
}

std::shared_ptr<MessageTable> MessageTableLoader::LoadFromFile(const std::filesystem::path& file) {
  return LoadFile(file, file.string());
}

std::shared_ptr<MessageTable> MessageTableLoader::LoadResource(const std::filesystem::path& assetsDir,
                                                               std::string_view resourcePath) {
  // Reports name the resource path plus extension, without the assets directory.
  return LoadFile(StageLoader::ResourceFile(assetsDir, resourcePath),
                  std::string(resourcePath) + std::string(StageLoader::kFileExtension));
}

}  // namespace Veltrane
