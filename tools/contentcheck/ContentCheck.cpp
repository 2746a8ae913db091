/*
 * Cross-checks the JSON tables of a branching video story and collects each fault as a line of
 * text in m_Problems, so one run can report many faults. Run first loads texts, sprites, clips and
 * nodes into lookup members, then the Check methods compare the tables with them and with each
 * other. The order matters: a check that runs before its lookup is filled would report good
 * references as broken, and CheckChat also gathers the chat characters that CheckMenus and
 * CheckReachable use. Node indexes carry their chapter, as index / 10000, and many checks rest on
 * that. Most checks go through the Need helpers, which add the caller's "where" text to the
 * message.
 */
#include "ContentCheck.h"

#include "BuildSettings.h"

#include "engine/assets/ContentName.h"

#include <deque>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// These are the values of a node's TYPE in the tables, so their order is part of the data format.
// CheckNodes also loops from Nomal to Ending and relies on the values having no gaps. 0 stays free
// for "no such node", see NodeType.
enum kTYPE { Nomal = 1, Thumbnail, Select, Object, Chat, ChapterFinish, MainStoryFinish, Epilogue, Ending };
// The NEED_TYPE of a node's condition decides what its NEED_INDEX names: a node for the two
// episode kinds, a character for the two favor kinds.
enum kNEED_TYPE { None = 0, ClearEpisode, NonClearEpisdoe, AboveFavor, LessFavor };
// A reward item with this code is accepted although the ALBUM table has no row for it.
constexpr int kITEM_VOTE = 50;
// The two values a chapter row's TYPE may have. They are separate from the node types above,
// although the numbers overlap.
constexpr int kCHAPTER = 1;
constexpr int kENDING = 2;

// Pads to two digits as the table and group names need: 3 gives "03" and 12 gives "12". The buffer
// holds seven characters and the closing zero; snprintf cuts off anything longer.
std::string Chapter2(int chapter)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", chapter);
    return text;
}

// Tells CheckPositions which nodes must have a place in the chapter's Map table. Choice nodes and
// epilogues may go without one.
bool IsMapNode(int type)
{
    return type != Select && type != Epilogue;
}

}

// The script path is built from the member m_Content, because the parameter has already been moved
// from. Members are initialised in the order of their declaration, so m_Content has to be declared
// before m_Scripts.
ContentCheck::ContentCheck(fs::path content, fs::path resources)
    : m_Content(std::move(content))
    , m_Scripts(m_Content / "packs" / "scripts" / "Scripts")
    , m_AppScripts(std::move(resources) / "Scripts")
{
}

// Reports a failure and hands back an empty array, so callers can loop over the result without a
// test of their own. With required false a missing file passes in silence, but a file that exists
// and does not parse is still reported. The result can be any kind of JSON value; Table is the
// variant that insists on an array.
ContentCheck::Json ContentCheck::Load(fs::path const& file, bool required)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (required)
            Problem("missing file " + fs::relative(file, m_Content).string());
        return Json::array();
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: bad text gives a discarded value instead, so one
    // broken file does not end the whole run.
    Json parsed = Json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        Problem("not valid JSON: " + fs::relative(file, m_Content).string());
        return Json::array();
    }
    return parsed;
}

// Takes the path below the script folder without its extension, so "Chapter/CHAPTER_SEQ" reads
// Chapter/CHAPTER_SEQ.json. A missing file is reported once only, because Load's empty array
// passes the test here.
ContentCheck::Json ContentCheck::Table(std::string const& path)
{
    Json table = Load(m_Scripts / (path + ".json"), true);
    if (!table.is_array()) {
        Problem("Scripts/" + path + " is not a JSON array of rows");
        return Json::array();
    }
    return table;
}

// Returns 0 both for an unknown node and for a node without TYPE. No real type is 0, so comparing
// the result with a type also tests that the node exists.
int ContentCheck::NodeType(int index) const
{
    auto const it = m_Nodes.find(index);
    return it == m_Nodes.end() ? 0 : it->second.value("TYPE", 0);
}

void ContentCheck::NeedServerText(int index, std::string const& where)
{
    // Index 0 means that the row names no text, so optional fields can be passed in directly. Such
    // calls are left out of the count that Summary prints.
    if (index == 0)
        return;
    ++m_TextChecks;
    auto const it = m_ServerText.find(index);
    if (it == m_ServerText.end()) {
        Problem(where + ": server text " + std::to_string(index) + " does not exist");
        return;
    }
    // Both languages are tested even if the first fails, so one text can give two problems.
    for (char const* language : { "KOREAN", "ENGLISH" })
        if (!it->second.contains(language) || !it->second[language].is_string())
            Problem(where + ": server text " + std::to_string(index) + " has no " + language + " text");
}

void ContentCheck::NeedClip(std::string const& name, std::string const& where)
{
    // An empty name means no clip. Callers for which a clip is compulsory must test for that
    // themselves, as CheckNodes does.
    if (name.empty())
        return;
    // The form of the name is tested before the lookup, and only one of the two problems is
    // reported for a name.
    if (!engine::ContentName::IsClipName(name))
        Problem(where + ": clip name '" + name + "' must be 1 to " + std::to_string(engine::ContentName::kMAX_CLIP_NAME) + " letters, digits and '_'");
    else if (!m_Clips.contains(name))
        Problem(where + ": clip '" + name + "' is not listed in videos.json");
}

// Unlike NeedClip, this does not skip an empty name. A caller with an optional sprite has to test
// for it first, as CheckNodes does with THUMBNAIL.
void ContentCheck::NeedSprite(std::string const& atlas, std::string const& name, std::string const& where)
{
    if (!engine::ContentName::IsSafeName(name)) {
        Problem(where + ": sprite name '" + name + "' is not a plain name");
        return;
    }
    auto const it = m_Sprites.find(atlas);
    if (it == m_Sprites.end() || !it->second.contains(name))
        Problem(where + ": sprite '" + name + "' is not in atlas " + atlas);
}

void ContentCheck::LoadTexts()
{
    // The server and local texts have the same row format and differ only in their file and target
    // map, so one loop fills both.
    for (auto const& [file, table] : { std::pair { m_Scripts / "STRING_SERVER.json", &m_ServerText },
             std::pair { m_AppScripts / "STRING_LOCAL.json", &m_LocalText } }) {
        for (auto const& row : Load(file, true)) {
            int const index = row.value("INDEX", 0);
            if (!row.contains("SCRIPT") || !row["SCRIPT"].is_object())
                Problem(file.filename().string() + ": row " + std::to_string(index) + " has no SCRIPT object");
            else if (!table->emplace(index, row["SCRIPT"]).second)
                Problem(file.filename().string() + ": index " + std::to_string(index) + " appears twice");
        }
    }
    Json const atlases = Load(m_Content / "atlases.json", true);
    for (char const* section : { "BUNDLE", "RESOURCES" }) {
        // After a failed load atlases is an empty array, not an object, and both sections are
        // skipped. The sprites of an atlas that stands in both sections are merged into one set.
        if (!atlases.is_object() || !atlases.contains(section))
            continue;
        for (auto const& [atlas, sprites] : atlases[section].items())
            for (auto const& sprite : sprites)
                m_Sprites[atlas].insert(sprite.value("name", ""));
    }
}

void ContentCheck::LoadClips()
{
    std::vector<BuildSettings::Clip> clips;
    // The reader is handed m_Problems as well, so that what it finds can join the same list.
    BuildSettings::ReadClips(Load(m_Content / "videos.json", true), clips, m_Problems);
    for (auto const& [name, group, seconds] : clips) {
        if (!m_Clips.insert(name).second)
            Problem("videos.json: clip '" + name + "' is listed twice");
        if (seconds <= 0.0)
            Problem("videos.json: clip '" + name + "' has no duration");
        // Story clips are grouped by the chapter number after the first "_"; album and search clips by table.
        auto const first = name.find('_');
        // For a clip named "S_03_1" atoi reads "03_1" up to the second "_" and gives 3, so the
        // group must be "Chapter03". A name without "_" is not tested. If no digit follows the
        // "_", atoi gives 0 and the expected group is "Chapter00".
        if (first != std::string::npos && !name.starts_with("ALBUM_") && !name.starts_with("OBJECT_")) {
            int const chapter = std::atoi(name.c_str() + first + 1);
            if (group != "Chapter" + Chapter2(chapter))
                Problem("videos.json: clip '" + name + "' belongs to group Chapter" + Chapter2(chapter) + ", not " + group);
        }
    }
}

void ContentCheck::CheckBuildSettings()
{
    // Load returns an empty array after a failure, which cannot be told from a file that holds
    // one. A grown problem list is the sign that the load failed, and the settings are then not
    // read.
    std::size_t const before = m_Problems.size();
    Json const json = Load(m_Content / "build.json", true);
    if (m_Problems.size() > before)
        return;  // missing or not JSON at all
    // The settings are dropped at the end of the method; the read is done for the problems it
    // reports.
    BuildSettings settings;
    BuildSettings::Read(json, settings, m_Problems);
}

// Fills the node maps and the tables that several checks share. The chapter table comes first
// because it names the node tables to read: chapter 3 leads to Chapter/CHAPTER03_SEQ.
void ContentCheck::LoadNodes()
{
    m_Chapters = Table("Chapter/CHAPTER_SEQ");
    for (auto const& chapter : m_Chapters) {
        int const number = chapter.value("INDEX", 0);
        for (auto const& node : Table("Chapter/CHAPTER" + Chapter2(number) + "_SEQ")) {
            int const index = node.value("INDEX", 0);
            // Integer division gives the chapter, so node 30012 belongs in the table of chapter 3
            // and is reported in any other.
            if (index / 10000 != number)
                Problem("node " + std::to_string(index) + " is in the table of chapter " + std::to_string(number));
            // The first row wins when an index appears twice, while m_ChapterNodes below lists
            // both.
            if (!m_Nodes.emplace(index, node).second)
                Problem("node " + std::to_string(index) + " appears twice");
            m_ChapterNodes[number].push_back(index);
        }
        // The lookup with [] also creates the entry, so a chapter without nodes still counts as an
        // existing chapter in CheckMenus and gets its Map table checked in CheckPositions.
        if (m_ChapterNodes[number].empty())
            Problem("chapter " + std::to_string(number) + " has no nodes");
    }
    m_Selects = Table("SELECT_EPISODE");
    m_Objects = Table("OBJECT");
    m_ChatSelects = Table("SELECT_CHAT");
    // CheckNodes looks rewards up in this set, so it has to be filled before the checks start.
    for (auto const& row : Table("ALBUM"))
        m_AlbumItems.insert(row.value("INDEX", 0));
}

// Checks each node by itself: its type, text, clip, picture, links, conditions and rewards. It
// also notes which types occur, for the test at the end.
void ContentCheck::CheckNodes()
{
    std::set<int> types;
    for (auto const& [index, node] : m_Nodes) {
        std::string const where = "node " + std::to_string(index);
        int const chapter = index / 10000;
        int const type = node.value("TYPE", 0);
        types.insert(type);
        if (type < Nomal || type > Ending)
            Problem(where + ": unknown TYPE " + std::to_string(type));
        NeedServerText(node.value("STRING_INDEX", 0), where);
        // Only a chat node may go without a video. If it does name one, NeedClip below checks it
        // like any other.
        if (type != Chat || !node.value("VIDEO_FILE", "").empty())
            if (type != Chat && node.value("VIDEO_FILE", "").empty())
                Problem(where + ": has no VIDEO_FILE");
        NeedClip(node.value("VIDEO_FILE", ""), where);
        if (!node.value("THUMBNAIL", "").empty())
            NeedSprite("ChapterThumnail", node["THUMBNAIL"], where);
        for (auto const& next : node.value("NEXT", Json::array())) {
            int const target = next.value("INDEX", 0);
            // The story looks a NEXT entry up in the node's own chapter only.
            if (!IsNode(target) || target / 10000 != chapter)
                Problem(where + ": NEXT names " + std::to_string(target) + ", which is not a node of chapter " + std::to_string(chapter));
        }
        auto const conditions = node.value("IF", Json::array());
        // IF_OR is compared with the number of conditions: 3 with two conditions is a problem, 2
        // with two conditions is not.
        if (node.value("IF_OR", 0) > int(conditions.size()))
            Problem(where + ": IF_OR " + std::to_string(node.value("IF_OR", 0)) + " can never be met by " + std::to_string(conditions.size()) + " conditions");
        for (auto const& condition : conditions) {
            int const need = condition.value("NEED_TYPE", 0);
            int const target = condition.value("NEED_INDEX", 0);
            // Only existence is tested, so unlike NEXT a condition may name a node of another
            // chapter.
            if ((need == ClearEpisode || need == NonClearEpisdoe) && !IsNode(target))
                Problem(where + ": condition names node " + std::to_string(target) + ", which does not exist");
            if ((need == AboveFavor || need == LessFavor) && !m_Characters.contains(target))
                Problem(where + ": favor condition names character " + std::to_string(target));
            if (need < None || need > LessFavor)
                Problem(where + ": unknown condition type " + std::to_string(need));
        }
        for (auto const& item : node.value("REWARD", Json::array()))
            if (!m_AlbumItems.contains(item.value("INDEX", 0)) && item.value("INDEX", 0) != kITEM_VOTE)
                Problem(where + ": reward item " + std::to_string(item.value("INDEX", 0)) + " is no album item");
        // The other types go on without NEXT or may end the story: a choice node continues through
        // its SELECT_EPISODE rows, and CheckReachable derives the way on from the two finish
        // types.
        if ((type == Nomal || type == Thumbnail || type == Chat || type == Object) && node.value("NEXT", Json::array()).empty())
            Problem(where + ": a node of this type needs a NEXT node to continue with");
    }
    // The story has to use each node type at least once; a type without a node is reported even if
    // all nodes are good.
    for (int type = Nomal; type <= Ending; ++type)
        if (!types.contains(type))
            Problem("no node of TYPE " + std::to_string(type) + " in the story");
}

// Checks the SELECT_EPISODE rows in both directions: each row must belong to an existing node, and
// each choice node must have at least one ordinary row.
void ContentCheck::CheckChoices()
{
    std::set<int> groups;
    for (auto const& row : m_Selects) {
        std::string const where = "choice " + std::to_string(row.value("INDEX", 0));
        int const group = row.value("GROUP_CODE", 0);
        int const next = row.value("NEXT_EPISODE_INDEX", 0);
        // A row with no button text, no next node and no alternatives is a favor row. Its
        // GROUP_CODE may name a node of any type, while an ordinary row must belong to a choice
        // node.
        bool const exception = row.value("BUTTON_STRING", 0) == 0 && next == 0 && row.value("IF", Json::array()).empty();
        if (exception) {
            if (!IsNode(group))
                Problem(where + ": favor row for node " + std::to_string(group) + ", which does not exist");
        } else {
            groups.insert(group);
            if (NodeType(group) != Select)
                Problem(where + ": GROUP_CODE " + std::to_string(group) + " is not a choice node");
            // The target must lie in the choice's own chapter: from choice node 20010 a row may
            // lead to 20011 but not to 30000. The alternatives under IF below only have to exist.
            if (!IsNode(next) || next / 10000 != group / 10000)
                Problem(where + ": NEXT_EPISODE_INDEX " + std::to_string(next) + " is not a node of the choice's chapter");
            NeedServerText(row.value("BUTTON_STRING", 0), where);
        }
        for (auto const& alternative : row.value("IF", Json::array()))
            if (!IsNode(alternative.value("INDEX", 0)))
                Problem(where + ": IF names node " + std::to_string(alternative.value("INDEX", 0)) + ", which does not exist");
        for (auto const& change : row.value("REWARD", Json::array()))
            if (!m_Characters.contains(change.value("CHAR_CODE", 0)))
                Problem(where + ": favor change for character " + std::to_string(change.value("CHAR_CODE", 0)));
    }
    // Favor rows were not added to groups, so a choice node that has nothing but favor rows is
    // reported here.
    for (auto const& [index, node] : m_Nodes)
        if (node.value("TYPE", 0) == Select && !groups.contains(index))
            Problem("choice node " + std::to_string(index) + " has no choice rows");
}

void ContentCheck::CheckObjects()
{
    // Collected in a pass of its own, because an action may lead to a scene that stands later in
    // the table.
    std::map<int, std::set<int>> scenesOfEpisode;
    for (auto const& scene : m_Objects)
        scenesOfEpisode[scene.value("EPISODE_INDEX", 0)].insert(scene.value("INDEX", 0));
    for (auto const& scene : m_Objects) {
        int const index = scene.value("INDEX", 0);
        int const episode = scene.value("EPISODE_INDEX", 0);
        std::string const where = "search scene " + std::to_string(index);
        if (NodeType(episode) != Object)
            Problem(where + ": EPISODE_INDEX " + std::to_string(episode) + " is not a search node");
        NeedClip(scene.value("MAIN_VIDEO_FILE", ""), where);
        NeedSprite("StoryObject", scene.value("IMAGE_NAME", ""), where);
        std::string const key = "OBJECT_" + std::to_string(index);
        Json const spots = Load(m_Scripts / "ObjectPos" / (key + ".json"), true);
        std::set<int> placed;
        // The spots with a position in this scene's own ObjectPos file. If that file is missing
        // the set stays empty, and each action of the scene is then reported too.
        for (auto const& spot : spots)
            placed.insert(spot.value("INDEX", 0));
        for (auto const& action : scene.value("NEXT", Json::array())) {
            int const type = action.value("TYPE", 0);
            int const next = action.value("NEXT_INDEX", 0);
            NeedClip(action.value("VIDEO_FILE", ""), where);
            // For types 3 and 4 NEXT_INDEX names another scene, which must belong to the same
            // episode. Types 1 and 2 skip this test.
            if ((type == 3 || type == 4) && !scenesOfEpisode[episode].contains(next))
                Problem(where + ": close-up or move to " + std::to_string(next) + ", which is no scene of the episode");
            if (type < 1 || type > 4)
                Problem(where + ": unknown action type " + std::to_string(type));
            // NEXT_INDEX is also the key of the spot's position, so it is looked up for each
            // action, whatever its type.
            if (!placed.contains(next))
                Problem(where + ": spot " + std::to_string(next) + " has no position in ObjectPos/" + key);
        }
    }
    for (auto const& [index, node] : m_Nodes)
        if (node.value("TYPE", 0) == Object && scenesOfEpisode[index].empty())
            Problem("search node " + std::to_string(index) + " has no search scenes");
}

// Follows the chat data from the list of chats to the characters' scripts and on to the replies.
// It gathers the line groups and line indexes of all scripts before it looks at a reply, since the
// reply table is shared by all characters.
void ContentCheck::CheckChat()
{
    std::map<int, std::set<int>> lineGroups;  // group code -> the lines of the conversation that offer it
    std::set<int> chatEpisodes;
    for (auto const& row : Table("CHAT_LIST")) {
        int const episode = row.value("EPISODE_INDEX", 0);
        chatEpisodes.insert(episode);
        if (NodeType(episode) != Chat)
            Problem("chat list row: " + std::to_string(episode) + " is not a chat node");
        // A set, so the script of a character who takes part in several chats is read only once
        // below.
        for (auto const& character : row.value("CHARACTER", Json::array()))
            m_ChatCharacters.insert(character.value("INDEX", 0));
    }
    std::set<int> lineIndexes;
    for (int character : m_ChatCharacters) {
        // The character's index is used as a server text index too, so a chat character without
        // such a text is reported.
        NeedServerText(character, "chat character " + std::to_string(character));
        // Index 99 may chat without being in m_Characters. Its text, script and chat icon are
        // checked all the same.
        if (!m_Characters.contains(character) && character != 99)
            Problem("chat character " + std::to_string(character) + " is not a story character");
        for (auto const& line : Table("Chat/CHAT_SCRIPT_" + std::to_string(character))) {
            std::string const where = "chat line " + std::to_string(line.value("INDEX", 0)) + " of character " + std::to_string(character);
            if (!chatEpisodes.contains(line.value("EPISODE_INDEX", 0)))
                Problem(where + ": episode " + std::to_string(line.value("EPISODE_INDEX", 0)) + " has no chat list row");
            for (char const* language : { "KOREAN", "ENGLISH" })
                if (!line.contains("SCRIPT") || !line["SCRIPT"].contains(language))
                    Problem(where + ": no " + language + " text");
            // GROUP_CODE 0 means that the line offers no replies.
            if (line.value("GROUP_CODE", 0) != 0)
                lineGroups[line.value("GROUP_CODE", 0)].insert(line.value("INDEX", 0));
            lineIndexes.insert(line.value("INDEX", 0));
        }
    }
    for (auto const& [index, node] : m_Nodes)
        if (node.value("TYPE", 0) == Chat && !chatEpisodes.contains(index))
            Problem("chat node " + std::to_string(index) + " has no chat list row");
    std::set<int> replyGroups;
    for (auto const& reply : m_ChatSelects) {
        int const group = reply.value("GROUP_CODE", 0);
        replyGroups.insert(group);
        std::string const where = "chat reply " + std::to_string(reply.value("BUTTON_INDEX", 0));
        if (!lineGroups.contains(group))
            Problem(where + ": group " + std::to_string(group) + " is offered by no chat line");
        // lineIndexes covers the scripts of all chat characters, so this accepts a line of any
        // conversation and does not tie the reply to the one that offers it.
        if (!lineIndexes.contains(reply.value("BUTTON_INDEX", 0)))
            Problem(where + ": BUTTON_INDEX names no chat line");
        for (auto const& next : reply.value("NEXT", Json::array()))
            if (!IsNode(next.value("INDEX", 0)))
                Problem(where + ": NEXT names " + std::to_string(next.value("INDEX", 0)) + ", which is not a node");
    }
    // The other direction: a line that offers a group without replies would leave the player
    // nothing to pick.
    for (auto const& [group, lines] : lineGroups)
        if (!replyGroups.contains(group))
            Problem("chat reply group " + std::to_string(group) + " has no replies");
}

// Checks the tables around the story: chapters, album, profiles, rankings, rewards, achievements
// and endings, then the loading tips and lobby images from the application's own scripts, and last
// the pictures each character needs. It must run after CheckChat, whose characters the last loop
// takes.
void ContentCheck::CheckMenus()
{
    for (auto const& chapter : m_Chapters) {
        std::string const where = "chapter " + std::to_string(chapter.value("INDEX", 0));
        NeedServerText(chapter.value("TITLE_STRING", 0), where);
        int const type = chapter.value("TYPE", 0);
        if (type != kCHAPTER && type != kENDING)
            Problem(where + ": TYPE must be CHAPTER or ENDING");
        // The picture's name comes from the chapter number without padding: chapter 3 needs
        // "bg_chap3", although its tables are named with "03".
        NeedSprite("ChapterSelectThumbnail", "bg_chap" + std::to_string(chapter.value("INDEX", 0)), where);
        for (auto const& affection : chapter.value("AFFECTION", Json::array()))
            if (!m_Characters.contains(affection.value("CHAR", 0)))
                Problem(where + ": affection for character " + std::to_string(affection.value("CHAR", 0)));
    }
    for (auto const& row : Table("ALBUM")) {
        std::string const where = "album item " + std::to_string(row.value("INDEX", 0));
        NeedClip(row.value("VIDEO_FILE", ""), where);
        NeedServerText(row.value("CUTSCENE_NAME", 0), where);
        NeedServerText(row.value("UNLOCK_INDEX", 0), where);
        NeedSprite("Album", row.value("CUTSCENE_IMAGE", ""), where);
        // Each album picture is needed twice, in full size and as a small version with the suffix
        // "_SMALL".
        NeedSprite("Album", row.value("CUTSCENE_IMAGE", "") + "_SMALL", where);
        if (row.value("TAP", Json::array()).empty())
            Problem(where + ": tagged with no character");
        for (auto const& tag : row.value("TAP", Json::array()))
            if (!m_Characters.contains(tag.value("CHAR_CODE", 0)))
                Problem(where + ": tagged with character " + std::to_string(tag.value("CHAR_CODE", 0)));
    }
    for (auto const& row : Table("PROFILE")) {
        std::string const where = "profile " + std::to_string(row.value("CHAR_CODE", 0));
        if (row.value("ARTICLE", Json::array()).size() != 7)
            Problem(where + ": needs six facts and a paragraph (7 ARTICLE entries)");
        for (auto const& article : row.value("ARTICLE", Json::array()))
            NeedServerText(article.value("INDEX", 0), where);
        NeedSprite("Album", row.value("IMAGE_NAME", ""), where);
    }
    for (auto const& row : Table("RANKING")) {
        std::string const where = "ranking " + std::to_string(row.value("CHAR_CODE", 0));
        if (row.value("UNLOCK", Json::array()).empty())
            Problem(where + ": never unlocks");
        for (auto const& episode : row.value("UNLOCK", Json::array()))
            if (!IsNode(episode.value("INDEX", 0)))
                Problem(where + ": unlock node " + std::to_string(episode.value("INDEX", 0)) + " does not exist");
    }
    for (auto const& row : Table("CHAPTER_REWARD")) {
        std::string const where = "chapter reward " + std::to_string(row.value("INDEX", 0));
        // Tests the chapters that LoadNodes has read, so a chapter counts as existing as soon as
        // it has a row in the chapter table.
        if (!m_ChapterNodes.contains(row.value("CHAPTER_INDEX", 0)))
            Problem(where + ": chapter " + std::to_string(row.value("CHAPTER_INDEX", 0)) + " does not exist");
        for (auto const& item : row.value("REWARD", Json::array()))
            if (item.value("ITEM_CODE", 0) != kITEM_VOTE && !m_AlbumItems.contains(item.value("ITEM_CODE", 0)))
                Problem(where + ": item " + std::to_string(item.value("ITEM_CODE", 0)) + " is neither votes nor an album item");
    }
    std::set<int> kinds;
    for (auto const& row : Table("ACHIEVEMENT")) {
        // INDEX is text in this table, unlike the numbers elsewhere. Reading it with a number as
        // the default would throw.
        std::string const where = "achievement " + row.value("INDEX", std::string());
        NeedServerText(row.value("TITLE_INDEX", 0), where);
        NeedServerText(row.value("DESC_INDEX", 0), where);
        NeedSprite("Achievement", row.value("IMAGE_NAME", "") + "_on", where);
        NeedSprite("Achievement", row.value("IMAGE_NAME", "") + "_off", where);
        for (auto const& condition : row.value("IF", Json::array())) {
            int const type = condition.value("TYPE", 0);
            kinds.insert(type);
            // The kind of condition decides what INDEX means: a node for kind 1, a chapter for
            // kind 2. For the other kinds the index is not looked up.
            if (type == 1 && !IsNode(condition.value("INDEX", 0)))
                Problem(where + ": node " + std::to_string(condition.value("INDEX", 0)) + " does not exist");
            if (type == 2 && !m_ChapterNodes.contains(condition.value("INDEX", 0)))
                Problem(where + ": chapter " + std::to_string(condition.value("INDEX", 0)) + " does not exist");
        }
    }
    // The kinds 1 to 7 must each be used by at least one achievement.
    for (int kind = 1; kind <= 7; ++kind)
        if (!kinds.contains(kind))
            Problem("no achievement of condition kind " + std::to_string(kind));
    std::set<int> endingRows;
    for (auto const& row : Table("ENDING")) {
        int const index = row.value("INDEX", 0);
        endingRows.insert(index);
        if (NodeType(index) != Ending)
            Problem("ending row " + std::to_string(index) + " is not an ending node");
        NeedServerText(row.value("STRING_INDEX", 0), "ending " + std::to_string(index));
    }
    // Together with the loop above this makes the match complete: each ENDING row names an ending
    // node, and each ending node has a row.
    for (auto const& [index, node] : m_Nodes)
        if (node.value("TYPE", 0) == Ending && !endingRows.contains(index))
            Problem("ending node " + std::to_string(index) + " has no ENDING row");
    // Loading tips take their text from the local table, not the server texts, so NeedServerText
    // cannot be used here.
    for (auto const& row : Load(m_AppScripts / "LOADING.json", true))
        if (!m_LocalText.contains(row.value("STRING_INDEX", 0)))
            Problem("loading tip " + std::to_string(row.value("INDEX", 0)) + ": local text " + std::to_string(row.value("STRING_INDEX", 0)) + " does not exist");
    bool anyDefault = false;
    for (auto const& row : Load(m_AppScripts / "LOBBY_IMAGE.json", true)) {
        // A row of TYPE 1 is the default image. One such row is enough, and several are accepted.
        anyDefault |= row.value("TYPE", 0) == 1;
        NeedSprite("LobbyImage", row.value("IMAGE_NAME", ""), "lobby image " + std::to_string(row.value("INDEX", 0)));
        NeedSprite("LobbyImage", "bg_" + row.value("IMAGE_NAME", ""), "lobby image " + std::to_string(row.value("INDEX", 0)));
    }
    if (!anyDefault)
        Problem("LOBBY_IMAGE needs at least one Default row");
    for (int character : m_Characters) {
        std::string const where = "character " + std::to_string(character);
        NeedServerText(character, where);
        NeedSprite("Common32", "icon_char" + std::to_string(character) + "_chat", where);
        NeedSprite("ChapterSelectThumbnail", "icon_char" + std::to_string(character) + "_ending", where);
        NeedSprite("ChapterSelectThumbnail", "icon_char" + std::to_string(character) + "_ending_hover", where);
        // Character 1 needs only the text and icons above, not the pictures for favor, album,
        // settlement and ranking.
        if (character == 1)
            continue;
        for (auto const& [atlas, pattern] : std::vector<std::pair<char const*, char const*>> { { "Common32", "icon_char%d_favor" },
                 { "Album", "icon_char%d_album" }, { "Album", "char%d_album" }, { "CharacterSettlement", "char%d_settlement_slot" },
                 { "Ranking", "char%d_ranking" }, { "Ranking", "char%d_ranking_off" } }) {
            char name[64];
            // Puts the character's number into the pattern: character 3 turns "icon_char%d_favor"
            // into "icon_char3_favor".
            std::snprintf(name, sizeof name, pattern, character);
            NeedSprite(atlas, name, where);
        }
    }
    // A chat character need not be in m_Characters, so the chat icon is checked for this set as
    // well. A character in both sets whose icon is absent is reported twice.
    for (int character : m_ChatCharacters)
        NeedSprite("Common32", "icon_char" + std::to_string(character) + "_chat", "chat character " + std::to_string(character));
}

// Checks the texts listed in required-texts.json, which need not be named by any table row. Local
// texts only need both language keys, while NeedServerText also insists that each value is text.
void ContentCheck::CheckTexts()
{
    Json const required = Load(m_Content / "required-texts.json", true);
    for (auto const& index : required.value("SERVER", Json::array()))
        NeedServerText(index.get<int>(), "text the game reads");
    for (auto const& index : required.value("LOCAL", Json::array())) {
        auto const it = m_LocalText.find(index.get<int>());
        if (it == m_LocalText.end() || !it->second.contains("KOREAN") || !it->second.contains("ENGLISH"))
            Problem("local text " + std::to_string(index.get<int>()) + " is missing in Korean or English");
    }
}

void ContentCheck::CheckReachable()
{
    // Every way the story moves on, taken regardless of the favor it needs: NEXT links, the rows of a
    // choice (and their conditional targets), chat replies, the results screen into the next chapter, the
    // ending selection into every ending chapter, and the epilogues a visited chapter opens by itself.
    std::map<int, std::vector<int>> edges;
    // Links to unknown nodes are stored as well; the search below skips them, and the other checks
    // have already reported them.
    for (auto const& [index, node] : m_Nodes)
        for (auto const& next : node.value("NEXT", Json::array()))
            edges[index].push_back(next.value("INDEX", 0));
    for (auto const& row : m_Selects) {
        edges[row.value("GROUP_CODE", 0)].push_back(row.value("NEXT_EPISODE_INDEX", 0));
        for (auto const& alternative : row.value("IF", Json::array()))
            edges[row.value("GROUP_CODE", 0)].push_back(alternative.value("INDEX", 0));
    }
    // A chat reply is tied to its node in two steps: replies are first collected by group, then
    // each chat line passes the targets of its group on to the episode the line belongs to.
    std::map<int, std::vector<int>> repliesOfGroup;
    for (auto const& reply : m_ChatSelects)
        for (auto const& next : reply.value("NEXT", Json::array()))
            repliesOfGroup[reply.value("GROUP_CODE", 0)].push_back(next.value("INDEX", 0));
    for (int character : m_ChatCharacters) {
        // Not required here, because CheckChat has already reported an absent script and would
        // otherwise be repeated.
        Json const lines = Load(m_Scripts / "Chat" / ("CHAT_SCRIPT_" + std::to_string(character) + ".json"), false);
        for (auto const& line : lines)
            for (int target : repliesOfGroup[line.value("GROUP_CODE", 0)])
                edges[line.value("EPISODE_INDEX", 0)].push_back(target);
    }
    std::vector<int> endingChapters;
    std::map<int, int> typeOfChapter;
    for (auto const& chapter : m_Chapters) {
        typeOfChapter[chapter.value("INDEX", 0)] = chapter.value("TYPE", 0);
        if (chapter.value("TYPE", 0) == kENDING)
            endingChapters.push_back(chapter.value("INDEX", 0));
    }
    for (auto const& [index, node] : m_Nodes) {
        int const type = node.value("TYPE", 0);
        int const chapter = index / 10000;
        // The first node of a chapter is its number times 10000, so a ChapterFinish node 20030
        // leads to 30000. After the last chapter in the table there is no next one, and no edge is
        // added.
        if (type == ChapterFinish && typeOfChapter.contains(chapter + 1))
            edges[index].push_back((chapter + 1) * 10000);
        if (type == MainStoryFinish)
            for (int ending : endingChapters)
                edges[index].push_back(ending * 10000);
    }
    // A breadth-first search from 10000, the first node of chapter 1. Nodes enter seen when they
    // are queued, not when they are taken out, so none is queued twice and loops in the story come
    // to an end.
    std::set<int> seen { 10000 };
    std::deque<int> queue { 10000 };
    if (!IsNode(10000))
        Problem("the story has no first node 10000");
    std::set<int> chaptersSeen;
    while (!queue.empty()) {
        int const at = queue.front();
        queue.pop_front();
        // The first node reached in a chapter opens all of that chapter's epilogues, which need no
        // link of their own.
        if (!chaptersSeen.contains(at / 10000)) {
            chaptersSeen.insert(at / 10000);
            for (int index : m_ChapterNodes[at / 10000])
                if (NodeType(index) == Epilogue && seen.insert(index).second)
                    queue.push_back(index);
        }
        for (int next : edges[at])
            if (IsNode(next) && seen.insert(next).second)
                queue.push_back(next);
    }
    for (auto const& [index, node] : m_Nodes)
        if (!seen.contains(index))
            Problem(std::string(node.value("TYPE", 0) == Ending ? "ending " : "node ") + std::to_string(index) + " cannot be reached from 10000");
}

// Compares each chapter's Map table with its nodes in both directions: no position without a node,
// and no map node without a position.
void ContentCheck::CheckPositions()
{
    for (auto const& [chapter, nodes] : m_ChapterNodes) {
        std::string const path = "Map/CHAPTER_" + Chapter2(chapter);
        std::set<int> placed;
        for (auto const& row : Table(path)) {
            int const index = row.value("INDEX", 0);
            placed.insert(index);
            if (!IsNode(index) || index / 10000 != chapter)
                Problem(path + ": position of " + std::to_string(index) + ", which is not a node of the chapter");
            else if (row.value("TYPE", 0) != NodeType(index))
                Problem(path + ": TYPE of " + std::to_string(index) + " differs from its node");
        }
        // Choice nodes and epilogues may lack a position, but if they have one, the loop above has
        // checked it.
        for (int index : nodes)
            if (IsMapNode(NodeType(index)) && !placed.contains(index))
                Problem("map node " + std::to_string(index) + " has no position in " + path);
    }
}

void ContentCheck::CheckSubtitles()
{
    std::error_code error;
    // With the error code a folder that cannot be opened gives an empty loop instead of an
    // exception, so a story without subtitles is accepted.
    for (auto const& item : fs::directory_iterator(m_Scripts / "Story", error)) {
        // The file name without its extension must be the clip's name. A clip without a subtitle
        // file is not reported.
        std::string const name = item.path().stem().string();
        if (!m_Clips.contains(name))
            Problem("subtitles Story/" + name + " belong to no clip of videos.json");
        for (auto const& line : Load(item.path(), true)) {
            std::string const where = "subtitle " + std::to_string(line.value("INDEX", 0)) + " of " + name;
            for (char const* language : { "KOREAN", "ENGLISH" })
                if (!line.contains("SCRIPT") || !line["SCRIPT"].contains(language))
                    Problem(where + ": no " + language + " text");
            auto const time = line.value("TIME", Json::object());
            // Absent times count as 0, so a line with SHOW 2.0 and no HIDE is reported. Equal
            // times pass.
            if (time.value("SHOW", 0.0) > time.value("HIDE", 0.0))
                Problem(where + ": hidden before it shows");
        }
    }
}

// Returns true only if no problem was found. The loads come first and CheckChat stands before
// CheckMenus and CheckReachable, because those use the characters it collects.
bool ContentCheck::Run()
{
    // A value of the wrong kind where a table expects another (text for a number, a number for a list)
    // throws from the JSON reader; it is a fault of the content like any other.
    try {
        CheckBuildSettings();
        LoadTexts();
        LoadClips();
        LoadNodes();
        CheckNodes();
        CheckChoices();
        CheckObjects();
        CheckChat();
        CheckMenus();
        CheckTexts();
        CheckReachable();
        CheckPositions();
        CheckSubtitles();
        CheckFavorRewards();
        CheckEndingFavor();
    } catch (std::exception const& error) {
        // The exception skips the checks that were still to come, so the list may be incomplete.
        // Problems found before it are kept, and this entry makes the run fail.
        Problem(std::string("the content cannot be read to the end: ") + error.what());
    }
    return m_Problems.empty();
}

// Only meaningful after Run, since the counts come from the members it fills. The uses count each
// call with a text index other than 0, so a text used in three places counts three times.
std::string ContentCheck::Summary() const
{
    return std::to_string(m_Nodes.size()) + " nodes in " + std::to_string(m_ChapterNodes.size()) + " chapters, "
        + std::to_string(m_ServerText.size()) + " server texts (" + std::to_string(m_TextChecks) + " uses checked), "
        + std::to_string(m_Clips.size()) + " clips, " + std::to_string(m_Problems.size()) + " problems";
}
