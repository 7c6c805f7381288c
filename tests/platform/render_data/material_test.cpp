/*
 * Checks the difference between shared materials, which are looked up by name, and instances,
 * which are private copies. The first test lets a renderer make its own copy and follows colour
 * changes to see whom they reach. The second sends an instance and a shared material through the
 * JSON codec: the instance is written as an object naming its source, the shared one as its bare
 * name. Pointer comparisons matter throughout, because identity is what separates sharing from
 * copying.
 */
#include "platform/render_data/material.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/render_data/renderer.h"
#include "platform/render_data/texture.h"
#include "support/test_world.h"

namespace qz {
namespace {

class MaterialTest : public test::TestWorld {
 protected:
  // The renderer is given the material itself, not a copy, so two renderers made with the same
  // pointer share it until one calls material().
  MeshRenderer* renderer(const char* name, const std::shared_ptr<Material>& m) {
    GameObject* o = world.createObject(name);
    o->addComponent<MeshFilter>()->setMesh(Meshes::find("Cube"));
    auto* r = o->addComponent<MeshRenderer>();
    r->setSharedMaterial(m);
    return r;
  }
};

TEST_F(MaterialTest, PaintingAnInstanceLeavesTheSharedMaterialAndOtherRenderers) {
  // Shared materials live for the whole run: start this one afresh.
  auto body = Materials::define(Material("TestBodyPaint"));
  ASSERT_TRUE(body);
  EXPECT_EQ(Materials::find("TestBodyPaint"), body) << "named materials are shared";
  MeshRenderer* a = renderer("CarA", body);
  MeshRenderer* b = renderer("CarB", body);

  // Asking through material() is what makes the copy, so code that only wants to look should use
  // sharedMaterial().
  Material* own = a->material();
  ASSERT_NE(own, body.get());
  EXPECT_EQ(a->material(), own) << "the copy is made once";
  EXPECT_EQ(a->sharedMaterial().get(), own) << "the renderer draws with its copy from then on";
  own->setColor(Color::red());
  own->setColor("_TintColor", Color{0.f, 1.f, 0.f, 0.5f});
  own->setMainTextureOffset({0.25f, 0.5f});

  EXPECT_EQ(body->color(), Color::white());
  // The tint was set on the copy only; the source must not even gain the property, let alone the
  // value.
  EXPECT_FALSE(body->hasColor("_TintColor"));
  EXPECT_EQ(b->sharedMaterial(), body);
  EXPECT_EQ(own->getColor("_TintColor"), (Color{0.f, 1.f, 0.f, 0.5f}));
  // Set right after the colours, so this also shows that the offset is kept beside them on the
  // copy.
  EXPECT_EQ(own->mainTextureOffset(), (Vector2{0.25f, 0.5f}));
  EXPECT_TRUE(own->isInstance());
  EXPECT_EQ(own->sourceName(), "TestBodyPaint");

  // Painting the shared material reaches every renderer still using it, not the copy.
  body->setColor(Color::blue());
  // b was never asked for a copy, so it sees blue at once, while own keeps the red it was given
  // earlier.
  EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());
  EXPECT_EQ(own->color(), Color::red());

  // Reassigning the slot and asking again copies the new material.
  auto other = Materials::find("TestOtherPaint");
  a->setSharedMaterial(other);
  Material* second = a->material();
  EXPECT_NE(second, other.get());
  EXPECT_NE(second, own);
}

TEST_F(MaterialTest, InstancesCopyWithTheirObjectAsInlineMaterials) {
  auto base = Materials::find("TestRoadPaint");
  // Makes a copy without a renderer. The source is dereferenced, so the lookup above must have
  // returned a material.
  auto inst = Material::instanceOf(*base);
  inst->setColor("_TintColor", Color{0.2f, 0.4f, 0.6f, 1.f});
  inst->setFloat("_Glossiness", 0.75f);
  inst->setMainTexture(Textures::find("Asphalt"));
  inst->setRenderQueue(3000);

  FieldWriter w;
  nlohmann::json written;
  FieldCodec<std::shared_ptr<Material>>::write(inst, written, w);
  ASSERT_TRUE(written.is_object());
  // Keeps the name of the source, so the reader can find it again and restore sourceName on the
  // copy.
  EXPECT_EQ(written["instanceOf"], "TestRoadPaint");

  FieldReader r("copy");
  std::shared_ptr<Material> copy;
  ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::read(copy, written, r)) << r.error();
  ASSERT_TRUE(copy);
  // A new object with equal values: later changes to one must not show in the other.
  EXPECT_NE(copy, inst);
  EXPECT_EQ(copy->getColor("_TintColor"), inst->getColor("_TintColor"));
  EXPECT_EQ(copy->getFloat("_Glossiness"), 0.75f);
  // Compares pointers, so the texture has to be found again by name as the shared object, not
  // loaded as a second one.
  EXPECT_EQ(copy->mainTexture(), Textures::find("Asphalt"));
  EXPECT_EQ(copy->renderQueue(), 3000);
  EXPECT_EQ(copy->sourceName(), "TestRoadPaint");

  // Shared materials are written by name and come back as the very same object.
  FieldCodec<std::shared_ptr<Material>>::write(base, written, w);
  EXPECT_EQ(written, "TestRoadPaint");
  // copy still holds the inline instance from the read above; reading a plain name must swap the
  // pointer, not write into that instance.
  ASSERT_TRUE(FieldCodec<std::shared_ptr<Material>>::read(copy, written, r));
  EXPECT_EQ(copy, base);

  // The braces build a JSON object with a valid source and one misspelt key. The good source does
  // not save the read: an unknown key is an error that names the key, so a typing mistake is not
  // silently dropped.
  nlohmann::json bad = {{"instanceOf", "TestRoadPaint"}, {"colour", {1, 0, 0}}};
  EXPECT_FALSE(FieldCodec<std::shared_ptr<Material>>::read(copy, bad, r));
  EXPECT_NE(r.error().find("unknown material key 'colour'"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace qz
