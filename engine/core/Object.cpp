/*
 * Ties a shared life block to the object's lifetime, so handles that outlive it read as empty.
 */
#include "engine/core/Object.h"

namespace engine {

Object::Object()
    : m_Life(std::make_shared<LifeBlock>(LifeBlock { this }))
{
}

Object::~Object()
{
    m_Life->object = nullptr;
}

}
