#!/usr/bin/env python3
"""Writes the layouts of the event shops: the red-packet pack, the discount
shop, the parts upgrade gift, the featured-general recruit and its record,
the military forum and the two new-year events. Deterministic; run again
after a change and commit the JSON."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundle", "res")
ACT = "mainmap_left/activity_announcement/activity/"
PIC = "res/pic/shopev/"
BTN_POS = ("res/pic/common/btn/buy_use/btn_positive.png", "res/pic/common/btn/buy_use/btn_positivePress.png")
BTN_NEG = ("res/pic/common/btn/buy_use/btn_negative.png", "res/pic/common/btn/buy_use/btn_negativePress.png")
INFO = "res/pic/player/ui/btn_info.png"
FRAME = "res/pic/common/little/frame_item.png"
GOLD = "res/pic/common/item/icon_item85.png"
WHITE, GOLDEN, GREEN, BLUE2, GREY = [235, 235, 235], [228, 196, 25], [53, 226, 143], [160, 229, 255], [170, 170, 170]


def text(name, x, y, size=22, color=WHITE, anchor=(0, 0.5), area=None, value=""):
    n = {"type": "Text", "name": name, "anchor": list(anchor), "position": [x, y], "text": value, "fontSize": size,
         "textColor": color}
    if area:
        n["textArea"] = list(area)
    return n


def button(name, x, y, w=180, h=64, images=BTN_POS, title="", size=24):
    return {"type": "Button", "name": name, "size": [w, h], "anchor": [0.5, 0.5], "position": [x, y],
            "normal": images[0], "pressed": images[1], "scale9": True, "title": title, "titleFontSize": size}


def image(name, x, y, img, w=None, h=None, anchor=(0.5, 0.5), children=None, visible=True, touch=False):
    n = {"type": "ImageView", "name": name, "anchor": list(anchor), "position": [x, y], "image": img}
    if w:
        n["size"] = [w, h]
        n["scale9"] = True
    if children:
        n["children"] = children
    if not visible:
        n["visible"] = False
    if touch:
        n["touchEnabled"] = True
    return n


def panel(name, x, y, w, h, children=(), color=(14, 28, 40), opacity=200, visible=True, image=None):
    n = {"type": "Layout", "name": name, "size": [w, h], "anchor": [0, 0], "position": [x, y],
         "children": list(children)}
    if color is not None:
        n["backgroundColor"] = list(color)
        n["backgroundColorOpacity"] = opacity
    if image:
        n["backgroundImage"] = image
        n["backgroundScale9"] = True
    if not visible:
        n["visible"] = False
    return n


def listview(name, x, y, w, h, direction="vertical", margin=8, children=()):
    return {"type": "ListView", "name": name, "size": [w, h], "anchor": [0, 0], "position": [x, y],
            "direction": direction, "clipping": True, "itemsMargin": margin, "children": list(children)}


def item_slot(name, x, y, label="text_name", size=96):
    return image(name, x, y, FRAME, size, size, touch=True,
                 children=[text(label, size / 2, -16, 18, WHITE, (0.5, 0.5))])


def write(path, comment, root):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        json.dump({"format": "tank-layout", "version": 1, "comment": comment, "root": root}, f, indent=1,
                  ensure_ascii=False)
        f.write("\n")


def root(name, children):
    return {"type": "Node", "name": name, "size": [640, 1136], "children": children}


def red_envelopes():
    slots = [item_slot(f"icon_{k + 1}", 80 + k * 110, 105) for k in range(5)]
    write("res/csd/" + ACT + "red_envelopes_competition/ui_red_envelopes_competition_main.json",
          "The red-packet pack: period, rules, the pack with its unit and items, the three prices and buy.",
          root("ui_red_envelopes_competition_main", [
              panel("panel_main", 20, 100, 600, 940, image="res/pic/vip/panel/panel_package.png", color=None, children=[
                  image("img_banner", 300, 800, PIC + "banner_red_packet.png"),
                  text("text_time", 16, 910, 22, GREEN),
                  button("btn_info", 560, 910, 52, 52, (INFO, INFO)),
                  text("text_desc", 16, 650, 20, WHITE, (0, 0.5), (568, 60)),
                  text("text_pack_name", 300, 590, 28, GOLDEN, (0.5, 0.5)),
                  text("text_pack_desc", 16, 545, 20, BLUE2, (0, 0.5), (568, 50)),
                  panel("panel_items", 0, 230, 600, 190, color=(8, 16, 24), children=slots),
                  text("text_price_label", 60, 170, 22, GREY), text("text_price", 200, 170, 24, WHITE),
                  text("text_dgold_label", 60, 130, 22, GREY), text("text_dgold", 200, 130, 24, GREEN),
                  text("text_discount_label", 60, 90, 22, GREY), text("text_discount", 200, 90, 28, GOLDEN),
                  image("icon_gold", 180, 90, GOLD, 36, 36),
                  button("btn_buy", 460, 110, 200, 72, BTN_POS, "", 26),
              ])]))


def limited_discount():
    row = panel("panel_row", 0, 0, 580, 150, color=(20, 36, 52), opacity=230, visible=False, children=[
        item_slot("icon_item", 70, 80, "text_item_count"),
        text("text_name", 140, 120, 24, GOLDEN),
        text("text_price_label", 140, 80, 20, GREY), text("text_price", 230, 80, 22, WHITE),
        image("icon_redline", 250, 80, "res/pic/vip/panel/redline.png", 60, 4),
        text("text_discount_label", 140, 44, 20, GREY), text("text_discount_price", 230, 44, 24, GOLDEN),
        image("panel_rate", 340, 120, "res/pic/vip/panel/panel_cheap.png",
              children=[text("text_rate", 40, 20, 20, WHITE, (0.5, 0.5))]),
        text("text_count", 470, 120, 20, BLUE2, (0.5, 0.5)),
        button("btn_buy", 480, 60, 150, 60, BTN_POS, "", 24),
    ])
    write("res/csd/" + ACT + "limited_time_discount_activity/ui_limited_time_discount_activity_main.json",
          "The discount shop: period, the list of offers and the row template (prices, rate, purchases, buy).",
          root("ui_limited_time_discount_activity_main", [
              panel("panel_main", 20, 100, 600, 940, children=[
                  image("img_banner", 300, 850, PIC + "banner_discount.png"),
                  text("text_time", 16, 760, 22, GREEN),
                  listview("listview_discount", 10, 10, 580, 730),
                  row,
              ])]))


def parts_upgrade():
    write("res/csd/" + ACT + "parts_upgrade_activity/ui_parts_upgrade_activity_main.json",
          "The parts upgrade gift: period, rules, the lead to the parts factory and the item for sale.",
          root("ui_parts_upgrade_activity_main", [
              panel("panel_upgrade_bg", 20, 100, 600, 940, children=[
                  image("img_banner", 300, 800, PIC + "banner_parts.png"),
                  text("text_time", 16, 910, 22, GREEN),
                  button("btn_info", 560, 910, 52, 52, (INFO, INFO)),
                  panel("panel_bg", 0, 620, 600, 60, color=(8, 16, 24),
                        children=[text("text_info", 16, 30, 20, WHITE, (0, 0.5), (568, 56))]),
                  panel("panel_item_01", 0, 380, 600, 220, color=(20, 36, 52), children=[
                      image("icon_factory", 90, 120, PIC + "icon_parts_factory.png"),
                      text("text_desc", 180, 140, 22, WHITE, (0, 0.5), (400, 100)),
                      button("btn_go", 480, 50, 160, 60, BTN_POS, "", 24),
                  ]),
                  panel("panel_item_02", 0, 120, 600, 240, color=(20, 36, 52), children=[
                      image("icon_item", 90, 140, FRAME, 110, 110),
                      text("text_name", 180, 200, 24, GOLDEN),
                      text("text_desc", 180, 140, 20, BLUE2, (0, 0.5), (400, 80)),
                      text("num_desc", 90, 60, 22, WHITE, (0.5, 0.5)),
                      image("icon_coin_02", 320, 50, GOLD, 40, 40,
                            children=[text("num_info", 48, 20, 24, GOLDEN)]),
                      button("btn_buy", 480, 50, 160, 60, BTN_POS, "", 24),
                  ]),
              ])]))


def general_collection():
    stars = [image(f"icon_star_{i}", 150 + i * 60, 760, "res/pic/common/little/star_on.png") for i in range(1, 5)]
    gstars = [image(f"icon_gstar_{i}", 60 + i * 30, 40, "res/pic/common/little/star_on.png") for i in range(1, 6)]
    strip = [image(f"panel_star_{i}", 0, 0, f"res/pic/academy/common/star_row_{i}.png", anchor=(0, 0))
             for i in range(1, 6)]
    write("res/csd/" + ACT + "general_part_collection/ui_general_part_collection_main.json",
          "The featured-general recruit: period, rules, the event's stars, the featured general's card, the "
          "single and ten recruits and the record line.",
          root("ui_general_part_collection_main", [
              panel("panel_main", 20, 100, 600, 940, image="res/pic/vip/panel/panel_package.png", color=None, children=[
                  text("text_time", 16, 910, 22, GREEN),
                  button("btn_info", 560, 910, 52, 52, (INFO, INFO)),
                  text("text_header", 300, 860, 28, GOLDEN, (0.5, 0.5)),
                  text("text_desc", 300, 815, 20, WHITE, (0.5, 0.5)),
                  *stars,
                  panel("panel_general", 20, 300, 560, 420, color=(20, 36, 52), children=[
                      image("icon_frame", 140, 250, "res/pic/academy/general/outline/outline_general_orange.png",
                            children=[image("icon_general", 0, 0, FRAME, anchor=(0, 0))]),
                      *gstars,
                      {"type": "Node", "name": "panel_star", "position": [40, 80], "children": strip},
                      text("text_general_name", 290, 380, 28, GOLDEN),
                      listview("listview_life", 290, 60, 260, 300, children=[
                          text("text_lifedes", 0, 0, 20, WHITE, (0, 0), (256, 300))]),
                  ]),
                  button("btn_one", 160, 200, 220, 72, BTN_NEG, "", 26),
                  image("icon_one_gold", 120, 140, GOLD, 36, 36),
                  text("text_one_price", 150, 140, 24, GOLDEN),
                  button("btn_ten", 440, 200, 220, 72, BTN_POS, "", 26),
                  image("icon_ten_gold", 400, 140, GOLD, 36, 36),
                  text("text_ten_price", 430, 140, 24, GOLDEN),
                  panel("panel_record", 20, 30, 480, 60, color=(8, 16, 24),
                        children=[text("text_record", 12, 30, 20, BLUE2)]),
                  button("btn_book", 545, 60, 80, 80, ("res/pic/academy/manage/btn_book.png",
                                                       "res/pic/academy/manage/btn_bookPress.png")),
              ])]))
    row = panel("panel_record_row", 0, 0, 520, 56, color=(20, 36, 52), visible=False, children=[
        text("text_time", 12, 28, 20, GREY), text("text_info", 190, 28, 20, WHITE)])
    write("res/csd/" + ACT + "general_part_collection/layer_general_part_info.json",
          "The record window of the featured-general recruit: the list of results, close and OK.",
          root("layer_general_part_info", [
              {"type": "Layout", "name": "panel_mask", "size": [640, 1136], "backgroundColor": [0, 0, 0],
               "backgroundColorOpacity": 160, "touchEnabled": True},
              panel("panel_record_bg", 40, 260, 560, 620, color=(14, 28, 40), opacity=245, children=[
                  text("text_title", 280, 585, 28, GOLDEN, (0.5, 0.5), ),
                  button("btn_close", 525, 585, 56, 56, ("res/pic/common/button/btn_close.png",
                                                         "res/pic/common/button/btn_close.png")),
                  listview("listview_record", 20, 110, 520, 440, children=[row]),
                  button("btn_ok", 280, 55, 180, 64, BTN_POS, ""),
              ])]))


def army_education():
    courses = []
    for i, (name, key) in enumerate((("panel_theory", 1), ("panel_course", 2), ("panel_check", 3))):
        courses.append(panel(name, 10 + i * 195, 560, 185, 220, color=(20, 36, 52), children=[
            image("icon_light", 92, 110, "res/pic/common/little/frame_select.png", 180, 214, visible=False),
            image("icon_course", 92, 120, PIC + f"icon_course_{key}.png"),
            text("text_course", 92, 30, 22, GOLDEN, (0.5, 0.5)),
            image("icon_check", 160, 190, "res/pic/army_group/info/check_on.png", visible=False),
        ]))
    rank_row = panel("panel_rank_row", 0, 0, 580, 70, color=(20, 36, 52), visible=False, children=[
        image("icon_rank", 45, 35, "res/pic/ranking/medal/icon_medal_1.png"),
        text("text_rank", 45, 35, 24, WHITE, (0.5, 0.5)),
        text("text_name", 100, 35, 22, WHITE), text("text_lv", 270, 35, 22, BLUE2, (0.5, 0.5)),
        text("text_combat", 380, 35, 22, WHITE, (0.5, 0.5)), text("text_credit", 510, 35, 22, GOLDEN, (0.5, 0.5))])
    write("res/csd/" + ACT + "army_education/ui_army_education_main.json",
          "The military forum: the study page (periods, three courses, the preview, single and ten) and the "
          "ranking page (own credit, list, claim).",
          root("ui_army_education_main", [
              panel("panel_study", 20, 20, 600, 950, color=None, children=[
                  image("img_banner", 300, 860, PIC + "banner_forum.png"),
                  text("text_header", 16, 930, 22, WHITE),
                  button("btn_info", 560, 930, 52, 52, (INFO, INFO)),
                  text("text_study_label", 16, 800, 20, GREY), text("text_study_time", 110, 800, 20, GREEN),
                  text("text_claim_label", 320, 800, 20, GREY), text("text_claim_time", 410, 800, 20, GREEN),
                  *courses,
                  panel("panel_preview", 10, 300, 580, 230, color=(8, 16, 24), children=[
                      listview("listview_preview", 20, 70, 540, 130, "horizontal", 36)]),
                  button("btn_one", 160, 190, 220, 72, BTN_NEG, "", 26),
                  image("icon_one_gold", 120, 130, GOLD, 36, 36), text("text_one_price", 150, 130, 24, GOLDEN),
                  button("btn_ten", 440, 190, 220, 72, BTN_POS, "", 26),
                  image("icon_ten_gold", 400, 130, GOLD, 36, 36), text("text_ten_price", 430, 130, 24, GOLDEN),
              ]),
              panel("panel_rank", 20, 20, 600, 950, color=None, visible=False, children=[
                  text("text_credit", 16, 920, 24, GOLDEN),
                  button("btn_rank_info", 560, 920, 52, 52, (INFO, INFO)),
                  listview("listview_rank", 10, 130, 580, 760, children=[rank_row]),
                  button("btn_claim", 300, 60, 220, 72, BTN_POS, "", 26),
              ]),
          ]))


def new_year(folder, name, banner):
    tasks = [panel(f"panel_task_{i}", 0, 640 - i * 62, 580, 56, color=(20, 36, 52), children=[
        text("text_desc", 12, 28, 20, WHITE), text("text_progress", 568, 28, 20, [255, 0, 0], (1, 0.5))])
        for i in range(1, 10)]
    write("csd/" + ACT + f"{folder}/{name}.json",
          "A new-year event: the gold-draw page (period, price, range, draws left, record, draw) and the task page "
          "(round, task rows, draws left, draw).",
          root(name, [
              panel("panel_gold", 20, 20, 600, 950, color=None, children=[
                  image("img_banner", 300, 735, PIC + banner),
                  button("btn_info_1", 560, 930, 52, 52, (INFO, INFO)),
                  text("text_time", 16, 930, 22, GREEN),
                  text("text_gold_desc", 300, 520, 24, WHITE, (0.5, 0.5)),
                  text("text_gain_label", 200, 470, 24, GREY, (1, 0.5)), text("text_range", 210, 470, 28, GOLDEN),
                  text("text_remain", 300, 420, 22, BLUE2, (0.5, 0.5)),
                  image("icon_gold", 260, 360, GOLD, 40, 40), text("text_cost", 290, 360, 28, GOLDEN),
                  button("btn_record", 160, 240, 200, 68, BTN_NEG),
                  button("btn_draw", 440, 240, 220, 72, BTN_POS, "", 26),
              ]),
              panel("panel_task", 20, 20, 600, 950, color=None, visible=False, children=[
                  button("btn_info_2", 560, 930, 52, 52, (INFO, INFO)),
                  text("text_round", 16, 930, 24, GOLDEN),
                  panel("panel_tasks", 10, 200, 580, 700, color=None, children=tasks),
                  text("text_task_remain", 300, 150, 22, BLUE2, (0.5, 0.5)),
                  button("btn_task_draw", 300, 70, 220, 72, BTN_POS, "", 26),
              ]),
          ]))


def main():
    red_envelopes()
    limited_discount()
    parts_upgrade()
    general_collection()
    army_education()
    new_year("new_year_blessing", "ui_new_year_blessing_main", "banner_blessing.png")
    new_year("new_year_lucky_chest", "ui_new_year_lucky_chest_main", "banner_lucky_chest.png")


if __name__ == "__main__":
    main()
