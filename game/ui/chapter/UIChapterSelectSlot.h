#pragma once

#include "game/data/table/ChapterSeqData.h"

#include "framework/object/SBehaviour.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

// One chapter of the chapter selection: its picture, its number and, while the story has not opened it,
// a lock.
class UIChapterSelectSlot : public Varnock::SBehaviour {
public:
    // Server text of the toast on a chapter not open yet.
    static constexpr int kTEXT_LOCKED = 5601;

    void UpdateUI(ChapterSeqData const& chapterSeqData);
    void UpdateState();
    void UpdatePossibleEnter();
    void UpdateImage();
    void UpdateText();
    void OnTouch();
    void DisposeObject() override;

    int Chapter() const { return m_ChapterSeqData.INDEX; }
    ChapterSeqData const& Data() const { return m_ChapterSeqData; }
    bool IsPossibleEnter() const { return m_IsPossibleEnter; }

    template<typename T>
    static void Describe(engine::TypeBuilder<T>& type)
    {
        type.Field("m_MainImage", &UIChapterSelectSlot::m_MainImage);
        type.Field("m_TextOfChapterNumber", &UIChapterSelectSlot::m_TextOfChapterNumber);
        type.Field("m_ObjectOfLock", &UIChapterSelectSlot::m_ObjectOfLock);
        type.Action("OnTouch", &UIChapterSelectSlot::OnTouch);
    }

private:
    engine::Ref<engine::Image> m_MainImage;
    engine::Ref<engine::Label> m_TextOfChapterNumber;
    engine::Ref<engine::SceneObject> m_ObjectOfLock;
    ChapterSeqData m_ChapterSeqData;
    bool m_IsPossibleEnter { false };
};
