"""The catalogues: materials, foods and their recipes, cooking wares, customers and the store.

Every display name is authored here in all languages; keys (the names the level data uses)
are the English names.
"""

from i18n import parse_block

# ---------------------------------------------------------------------------------------------
# Materials. Ids are given in this order from 2001. TexturePath is Material/<file>.png.
# ---------------------------------------------------------------------------------------------
MATERIAL_NAMES = parse_block("""
Egg | 鸡蛋 | 雞蛋 | Œuf | Uovo | Ei | Huevo | 卵 | Ovo | ไข่
Bacon | 培根 | 培根 | Bacon | Pancetta | Speck | Beicon | ベーコン | Bacon | เบคอน
Beef | 牛肉 | 牛肉 | Bœuf | Manzo | Rindfleisch | Ternera | 牛肉 | Carne bovina | เนื้อวัว
Sausage | 香肠 | 香腸 | Saucisse | Salsiccia | Würstchen | Salchicha | ソーセージ | Salsicha | ไส้กรอก
Flour | 面粉 | 麵粉 | Farine | Farina | Mehl | Harina | 小麦粉 | Farinha | แป้ง
Milk | 牛奶 | 牛奶 | Lait | Latte | Milch | Leche | 牛乳 | Leite | นม
Lettuce | 生菜 | 生菜 | Laitue | Lattuga | Kopfsalat | Lechuga | レタス | Alface | ผักกาดหอม
Tomato | 番茄 | 番茄 | Tomate | Pomodoro | Tomate | Tomate | トマト | Tomate | มะเขือเทศ
Bun | 汉堡面包 | 漢堡麵包 | Pain à burger | Panino | Brötchen | Pan de hamburguesa | バンズ | Pão de hambúrguer | ขนมปังบัน
Cheese | 奶酪 | 起司 | Fromage | Formaggio | Käse | Queso | チーズ | Queijo | ชีส
Cola | 可乐 | 可樂 | Cola | Cola | Cola | Refresco de cola | コーラ | Refrigerante de cola | โคล่า
Bread | 吐司面包 | 吐司麵包 | Pain de mie | Pane in cassetta | Toastbrot | Pan de molde | 食パン | Pão de forma | ขนมปังแผ่น
Butter | 黄油 | 奶油 | Beurre | Burro | Butter | Mantequilla | バター | Manteiga | เนย
Apple | 苹果 | 蘋果 | Pomme | Mela | Apfel | Manzana | リンゴ | Maçã | แอปเปิล
Chocolate | 巧克力 | 巧克力 | Chocolat | Cioccolato | Schokolade | Chocolate | チョコレート | Chocolate | ช็อกโกแลต
Blueberry | 蓝莓 | 藍莓 | Myrtille | Mirtillo | Heidelbeere | Arándano | ブルーベリー | Mirtilo | บลูเบอร์รี่
Strawberry | 草莓 | 草莓 | Fraise | Fragola | Erdbeere | Fresa | イチゴ | Morango | สตรอว์เบอร์รี่
Onion | 洋葱 | 洋蔥 | Oignon | Cipolla | Zwiebel | Cebolla | 玉ねぎ | Cebola | หัวหอม
Mushroom | 蘑菇 | 蘑菇 | Champignon | Fungo | Pilz | Champiñón | キノコ | Cogumelo | เห็ด
Chicken | 鸡肉 | 雞肉 | Poulet | Pollo | Hähnchen | Pollo | 鶏肉 | Frango | เนื้อไก่
Carrot | 胡萝卜 | 紅蘿蔔 | Carotte | Carota | Karotte | Zanahoria | ニンジン | Cenoura | แครอท
Potato | 土豆 | 馬鈴薯 | Pomme de terre | Patata | Kartoffel | Patata | ジャガイモ | Batata | มันฝรั่ง
Pasta | 干意面 | 乾義大利麵 | Pâtes | Pasta | Nudeln | Pasta | パスタ | Macarrão | เส้นพาสต้า
Basil | 罗勒 | 羅勒 | Basilic | Basilico | Basilikum | Albahaca | バジル | Manjericão | โหระพา
Banana | 香蕉 | 香蕉 | Banane | Banana | Banane | Plátano | バナナ | Banana | กล้วย
Fish | 鱼 | 魚 | Poisson | Pesce | Fisch | Pescado | 魚 | Peixe | ปลา
Orange | 橙子 | 柳橙 | Orange | Arancia | Orange | Naranja | オレンジ | Laranja | ส้ม
Mango | 芒果 | 芒果 | Mangue | Mango | Mango | Mango | マンゴー | Manga | มะม่วง
Lemon | 柠檬 | 檸檬 | Citron | Limone | Zitrone | Limón | レモン | Limão | มะนาว
Sugar | 糖 | 糖 | Sucre | Zucchero | Zucker | Azúcar | 砂糖 | Açúcar | น้ำตาล
Raisin | 葡萄干 | 葡萄乾 | Raisins secs | Uvetta | Rosinen | Pasas | レーズン | Uva-passa | ลูกเกด
Garlic | 大蒜 | 大蒜 | Ail | Aglio | Knoblauch | Ajo | ニンニク | Alho | กระเทียม
Cinnamon | 肉桂 | 肉桂 | Cannelle | Cannella | Zimt | Canela | シナモン | Canela | อบเชย
Honey | 蜂蜜 | 蜂蜜 | Miel | Miele | Honig | Miel | ハチミツ | Mel | น้ำผึ้ง
Coffee beans | 咖啡豆 | 咖啡豆 | Grains de café | Chicchi di caffè | Kaffeebohnen | Granos de café | コーヒー豆 | Grãos de café | เมล็ดกาแฟ
Cream | 淡奶油 | 鮮奶油 | Crème | Panna | Sahne | Nata | 生クリーム | Creme de leite | ครีม
Biscuit | 饼干 | 餅乾 | Biscuit | Biscotto | Keks | Galleta | ビスケット | Biscoito | บิสกิต
Rice | 大米 | 白米 | Riz | Riso | Reis | Arroz | 米 | Arroz | ข้าวสาร
Curry powder | 咖喱粉 | 咖哩粉 | Curry en poudre | Curry in polvere | Currypulver | Curry en polvo | カレー粉 | Caril em pó | ผงกะหรี่
Pork | 猪肉 | 豬肉 | Porc | Maiale | Schweinefleisch | Cerdo | 豚肉 | Carne de porco | เนื้อหมู
Cabbage | 白菜 | 高麗菜 | Chou | Cavolo | Kohl | Col | キャベツ | Repolho | กะหล่ำปลี
Shrimp | 虾 | 蝦 | Crevette | Gambero | Garnele | Gamba | エビ | Camarão | กุ้ง
Salmon | 三文鱼 | 鮭魚 | Saumon | Salmone | Lachs | Salmón | サーモン | Salmão | แซลมอน
Seaweed | 海苔 | 海苔 | Algue nori | Alga nori | Nori | Alga nori | 海苔 | Alga nori | สาหร่าย
Cucumber | 黄瓜 | 小黃瓜 | Concombre | Cetriolo | Gurke | Pepino | キュウリ | Pepino | แตงกวา
Tuna | 金枪鱼 | 鮪魚 | Thon | Tonno | Thunfisch | Atún | マグロ | Atum | ทูน่า
Tofu | 豆腐 | 豆腐 | Tofu | Tofu | Tofu | Tofu | 豆腐 | Tofu | เต้าหู้
Pepper | 胡椒 | 胡椒 | Poivre | Pepe | Pfeffer | Pimienta | コショウ | Pimenta-do-reino | พริกไทย
Corn | 玉米 | 玉米 | Maïs | Mais | Mais | Maíz | トウモロコシ | Milho | ข้าวโพด
Tortilla | 墨西哥薄饼 | 墨西哥薄餅 | Tortilla | Tortilla | Tortilla | Tortilla | トルティーヤ | Tortilha | แป้งตอร์ติญา
Avocado | 牛油果 | 酪梨 | Avocat | Avocado | Avocado | Aguacate | アボカド | Abacate | อะโวคาโด
Ham | 火腿 | 火腿 | Jambon | Prosciutto | Schinken | Jamón | ハム | Presunto | แฮม
Matcha | 抹茶 | 抹茶 | Matcha | Matcha | Matcha | Matcha | 抹茶 | Matcha | มัทฉะ
Turkey | 火鸡 | 火雞 | Dinde | Tacchino | Truthahn | Pavo | 七面鳥 | Peru | ไก่งวง
Ginger | 生姜 | 薑 | Gingembre | Zenzero | Ingwer | Jengibre | ショウガ | Gengibre | ขิง
Cranberry | 蔓越莓 | 蔓越莓 | Canneberge | Mirtillo rosso | Cranberry | Arándano rojo | クランベリー | Oxicoco | แครนเบอร์รี่
Pumpkin | 南瓜 | 南瓜 | Citrouille | Zucca | Kürbis | Calabaza | カボチャ | Abóbora | ฟักทอง
""")

# A material that is served as it is: key -> food key.
MATERIAL_SERVED_AS = {"Cola": "Cola"}

# ---------------------------------------------------------------------------------------------
# Foods. Recipes: (key, cooking-ware family, inputs, price, make seconds, burn seconds).
# Inputs are material or food keys; a food input is an intermediate step made first.
# Price 0 marks an intermediate product that customers do not order.
# ---------------------------------------------------------------------------------------------
PAN, OVEN, BOARD, STOCKPOT, MIXER, FRYER, BOWL, WAFFLE, EXTRACTOR, SAUCEPAN, BREADMAKER = (
    4000, 4010, 4020, 4030, 4040, 4050, 4060, 4070, 4080, 4090, 4100)
PLATE, ICECREAM, JUICER, COFFEE, RICECOOKER, GRILL, STEAMER, SUSHIMAT, WORKBOARD = (
    4110, 4120, 4130, 4140, 4150, 4160, 4170, 4180, 4190)
YERBA, BLACKTEA = 4200, 4210

RECIPES = [
    # Sunny Diner
    ("Fried egg", PAN, ["Egg"], 10, 4, 8),
    ("Salad", BOARD, ["Lettuce", "Tomato"], 14, 3, 0),
    ("Pancake", PAN, ["Flour", "Milk"], 16, 5, 9),
    ("Patty", PAN, ["Beef"], 0, 5, 9),
    ("Burger", BOARD, ["Bun", "Patty", "Lettuce"], 28, 2, 0),
    ("Cheeseburger", BOARD, ["Bun", "Patty", "Cheese"], 30, 2, 0),
    ("Bacon and eggs", PAN, ["Fried egg", "Bacon"], 22, 4, 9),
    ("Grilled sausage", PAN, ["Sausage"], 0, 4, 9),
    ("Hot dog", BOARD, ["Bun", "Grilled sausage"], 22, 2, 0),
    ("Cola", 0, ["Cola"], 6, 0, 0),
    # Corner Bakery
    ("Dough", BOWL, ["Flour", "Butter"], 0, 3, 0),
    ("Croissant", OVEN, ["Dough", "Butter"], 20, 6, 10),
    ("Apple pie", OVEN, ["Dough", "Apple"], 26, 7, 10),
    ("Chocolate cookies", OVEN, ["Dough", "Chocolate"], 22, 6, 10),
    ("Blueberry muffin", OVEN, ["Flour", "Egg", "Blueberry"], 24, 6, 10),
    ("Strawberry milkshake", MIXER, ["Milk", "Strawberry"], 18, 4, 0),
    ("Cheese toast", OVEN, ["Bread", "Cheese"], 16, 5, 9),
    # Soup Kitchen
    ("Tomato soup", STOCKPOT, ["Tomato", "Onion"], 20, 7, 12),
    ("Mushroom soup", STOCKPOT, ["Mushroom", "Milk"], 22, 7, 12),
    ("Chicken soup", STOCKPOT, ["Chicken", "Carrot", "Onion"], 28, 8, 12),
    ("Chopped vegetables", BOARD, ["Carrot", "Potato"], 0, 3, 0),
    ("Beef stew", STOCKPOT, ["Chopped vegetables", "Beef"], 34, 8, 12),
    ("Mashed potatoes", BOWL, ["Potato", "Butter", "Milk"], 20, 4, 0),
    # Little Italy
    ("Tomato sauce", PAN, ["Tomato", "Onion"], 0, 5, 10),
    ("Spaghetti", STOCKPOT, ["Pasta", "Tomato sauce"], 26, 6, 12),
    ("Lasagna", OVEN, ["Pasta", "Tomato sauce", "Cheese"], 34, 8, 10),
    ("Margherita pizza", OVEN, ["Dough", "Tomato", "Cheese"], 30, 7, 10),
    ("Mushroom pizza", OVEN, ["Dough", "Mushroom", "Cheese"], 32, 7, 10),
    ("Bruschetta", BOARD, ["Bread", "Tomato", "Basil"], 18, 3, 0),
    # Waffle House
    ("Waffle batter", BOWL, ["Flour", "Egg", "Milk"], 0, 3, 0),
    ("Plain waffle", WAFFLE, ["Waffle batter", "Butter"], 18, 5, 9),
    ("Strawberry waffle", WAFFLE, ["Waffle batter", "Strawberry"], 24, 5, 9),
    ("Chocolate waffle", WAFFLE, ["Waffle batter", "Chocolate"], 24, 5, 9),
    ("Banana smoothie", MIXER, ["Banana", "Milk"], 18, 4, 0),
    ("Fruit salad", BOARD, ["Apple", "Banana", "Strawberry"], 20, 3, 0),
    # Fry Shack
    ("French fries", FRYER, ["Potato"], 12, 5, 9),
    ("Fried chicken", FRYER, ["Chicken", "Flour"], 26, 6, 9),
    ("Onion rings", FRYER, ["Onion", "Flour"], 14, 5, 9),
    ("Fried fish", FRYER, ["Fish", "Flour"], 0, 6, 9),
    ("Fish and chips", BOARD, ["Fried fish", "French fries"], 32, 2, 0),
    ("Chicken burger", BOARD, ["Bun", "Fried chicken", "Lettuce"], 34, 2, 0),
    # Juice Bar
    ("Orange juice", EXTRACTOR, ["Orange"], 12, 3, 0),
    ("Carrot juice", EXTRACTOR, ["Carrot", "Apple"], 14, 3, 0),
    ("Berry juice", EXTRACTOR, ["Strawberry", "Blueberry"], 16, 3, 0),
    ("Mango smoothie", MIXER, ["Mango", "Milk"], 18, 4, 0),
    ("Lemonade", EXTRACTOR, ["Lemon", "Sugar"], 12, 3, 0),
    # Bread Factory
    ("White bread", BREADMAKER, ["Flour", "Butter", "Milk"], 16, 8, 12),
    ("Raisin bread", BREADMAKER, ["Flour", "Raisin"], 18, 8, 12),
    ("Honey bread", BREADMAKER, ["Flour", "Honey"], 18, 8, 12),
    ("Garlic bread", OVEN, ["Bread", "Garlic", "Butter"], 16, 5, 9),
    ("Cinnamon roll", OVEN, ["Dough", "Cinnamon"], 22, 6, 10),
    # Coffee House
    ("Espresso", COFFEE, ["Coffee beans"], 12, 3, 10),
    ("Latte", COFFEE, ["Espresso", "Milk"], 18, 3, 10),
    ("Mocha", COFFEE, ["Espresso", "Chocolate", "Cream"], 22, 3, 10),
    ("Cheesecake", BOWL, ["Biscuit", "Cheese", "Cream"], 26, 4, 0),
    # Rice Garden
    ("Steamed rice", RICECOOKER, ["Rice"], 8, 6, 0),  # servings wait on the cooker: no burning
    ("Fried rice", PAN, ["Steamed rice", "Egg", "Carrot"], 22, 5, 9),
    ("Omurice", PAN, ["Steamed rice", "Egg", "Tomato"], 24, 5, 9),
    ("Chicken curry", STOCKPOT, ["Chicken", "Curry powder", "Potato"], 0, 8, 12),
    ("Curry rice", WORKBOARD, ["Steamed rice", "Chicken curry"], 32, 2, 0),
    # Dim Sum Hall
    ("Pork dumplings", STEAMER, ["Flour", "Pork", "Cabbage"], 24, 6, 11),
    ("Steamed buns", STEAMER, ["Dough", "Pork"], 22, 6, 11),
    ("Shrimp dumplings", STEAMER, ["Flour", "Shrimp"], 24, 6, 11),
    ("Spring rolls", FRYER, ["Cabbage", "Carrot", "Flour"], 18, 5, 9),
    # Sushi Bar
    ("Salmon roll", SUSHIMAT, ["Steamed rice", "Salmon", "Seaweed"], 26, 3, 0),
    ("Cucumber roll", SUSHIMAT, ["Steamed rice", "Cucumber", "Seaweed"], 20, 3, 0),
    ("Tuna nigiri", SUSHIMAT, ["Steamed rice", "Tuna"], 24, 3, 0),
    ("Salmon sashimi", BOARD, ["Salmon"], 22, 2, 0),
    ("Miso soup", STOCKPOT, ["Tofu", "Seaweed"], 14, 5, 12),
    # Steak House
    ("Grilled steak", GRILL, ["Beef"], 30, 7, 10),
    ("Pepper steak", WORKBOARD, ["Grilled steak", "Pepper"], 36, 2, 0),
    ("Grilled corn", GRILL, ["Corn", "Butter"], 14, 5, 10),
    ("Grilled fish", GRILL, ["Fish", "Lemon"], 26, 6, 10),
    ("Steak and fries", WORKBOARD, ["Grilled steak", "French fries"], 44, 2, 0),
    # Taco Stand
    ("Grilled chicken", GRILL, ["Chicken"], 0, 6, 10),
    ("Chicken taco", WORKBOARD, ["Tortilla", "Grilled chicken", "Tomato"], 26, 2, 0),
    ("Beef burrito", WORKBOARD, ["Tortilla", "Grilled steak", "Steamed rice"], 30, 2, 0),
    ("Guacamole", BOWL, ["Avocado", "Tomato", "Onion"], 18, 3, 0),
    ("Quesadilla", GRILL, ["Tortilla", "Cheese"], 18, 4, 9),
    # City Deli
    ("Ham sandwich", WORKBOARD, ["Bread", "Ham", "Cheese"], 22, 2, 0),
    ("Ham and eggs", PAN, ["Fried egg", "Ham"], 22, 4, 9),
    ("Veggie wrap", WORKBOARD, ["Tortilla", "Lettuce", "Avocado"], 20, 2, 0),
    ("Ham pizza", OVEN, ["Dough", "Ham", "Cheese"], 32, 7, 10),
    # Dessert Palace
    ("Chocolate cake", OVEN, ["Dough", "Chocolate", "Cream"], 34, 8, 10),
    ("Strawberry shortcake", OVEN, ["Dough", "Strawberry", "Cream"], 34, 8, 10),
    ("Custard pudding", STEAMER, ["Milk", "Egg", "Sugar"], 20, 6, 11),
    # Tea Garden
    ("Matcha latte", COFFEE, ["Matcha", "Milk"], 18, 4, 10),
    ("Scones", OVEN, ["Flour", "Butter", "Raisin"], 20, 6, 10),
    ("Egg tart", OVEN, ["Dough", "Egg", "Milk"], 22, 6, 10),
    # Snowy Lodge (Christmas)
    ("Roast turkey", OVEN, ["Turkey", "Butter"], 40, 9, 10),
    ("Gingerbread man", OVEN, ["Dough", "Ginger"], 22, 6, 10),
    ("Hot chocolate", SAUCEPAN, ["Milk", "Chocolate"], 16, 4, 10),
    ("Christmas pudding", STEAMER, ["Raisin", "Flour", "Egg"], 28, 7, 11),
    ("Cranberry sauce", SAUCEPAN, ["Cranberry", "Sugar"], 12, 4, 10),
    # Harvest Square (Festora)
    ("Pumpkin pie", OVEN, ["Dough", "Pumpkin"], 28, 7, 10),
    ("Pumpkin soup", SAUCEPAN, ["Pumpkin", "Cream"], 22, 7, 12),
    ("Candy apple", SAUCEPAN, ["Apple", "Sugar"], 14, 4, 10),
    ("Honey roast chicken", GRILL, ["Chicken", "Honey"], 32, 7, 10),
    ("Corn bread", OVEN, ["Flour", "Corn"], 18, 8, 10),
]

# The burnt dish and the four patience drinks (ids fixed by the game).
BURN_FOOD = "Burn food"
PATIENCE_DRINKS = [
    # key, family, id, make seconds
    ("Ice cream", ICECREAM, 3072, 4),
    ("Fresh juice", JUICER, 3073, 4),
    ("Yerba mate", YERBA, 3223, 5),
    ("Black tea", BLACKTEA, 3224, 5),
]

# German compounds (and "Cheeseburger" in the languages that borrow it) carry soft hyphens
# (\u00ad) where they may break: a name too long for a recipe row's line wraps there with a
# hyphen at a size that reads, and reads whole where it fits.
FOOD_NAMES = parse_block("""
Burn food | 烧焦的食物 | 燒焦的食物 | Plat brûlé | Piatto bruciato | Verbranntes Essen | Comida quemada | 焦げた料理 | Comida queimada | อาหารไหม้
Fried egg | 煎蛋 | 荷包蛋 | Œuf au plat | Uovo fritto | Spiegel\u00adei | Huevo frito | 目玉焼き | Ovo frito | ไข่ดาว
Salad | 沙拉 | 沙拉 | Salade | Insalata | Salat | Ensalada | サラダ | Salada | สลัด
Pancake | 薄煎饼 | 鬆餅 | Pancake | Pancake | Pfann\u00adkuchen | Tortita | パンケーキ | Panqueca | แพนเค้ก
Patty | 汉堡肉饼 | 漢堡肉排 | Steak haché | Hamburger di manzo | Burger-Patty | Carne de hamburguesa | ハンバーグ | Hambúrguer de carne | เนื้อแพตตี้
Burger | 汉堡 | 漢堡 | Burger | Hamburger | Burger | Hamburguesa | ハンバーガー | Hambúrguer | เบอร์เกอร์
Cheeseburger | Cheese\u00adburger | 芝士汉堡 | 起司漢堡 | Cheese\u00adburger | Cheese\u00adburger | Cheese\u00adburger | Hamburguesa con queso | チーズバーガー | X-búrguer | ชีสเบอร์เกอร์
Bacon and eggs | 培根煎蛋 | 培根煎蛋 | Œufs au bacon | Uova e pancetta | Eier mit Speck | Huevos con beicon | ベーコンエッグ | Ovos com bacon | เบคอนกับไข่
Grilled sausage | 煎香肠 | 煎香腸 | Saucisse grillée | Salsiccia grigliata | Brat\u00adwurst | Salchicha a la plancha | 焼きソーセージ | Salsicha grelhada | ไส้กรอกย่าง
Hot dog | 热狗 | 熱狗 | Hot-dog | Hot dog | Hotdog | Perrito caliente | ホットドッグ | Cachorro-quente | ฮอทด็อก
Cola | 可乐 | 可樂 | Cola | Cola | Cola | Refresco de cola | コーラ | Refrigerante de cola | โคล่า
Dough | 面团 | 麵團 | Pâte | Impasto | Teig | Masa | 生地 | Massa | แป้งโด
Croissant | 牛角包 | 可頌 | Croissant | Cornetto | Croissant | Cruasán | クロワッサン | Croissant | ครัวซองต์
Apple pie | 苹果派 | 蘋果派 | Tarte aux pommes | Torta di mele | Apfel\u00adkuchen | Tarta de manzana | アップルパイ | Torta de maçã | พายแอปเปิล
Chocolate cookies | 巧克力曲奇 | 巧克力餅乾 | Cookies au chocolat | Biscotti al cioccolato | Schoko\u00adkekse | Galletas de chocolate | チョコクッキー | Cookies de chocolate | คุกกี้ช็อกโกแลต
Blueberry muffin | 蓝莓玛芬 | 藍莓馬芬 | Muffin aux myrtilles | Muffin ai mirtilli | Heidel\u00adbeer-Muffin | Magdalena de arándanos | ブルーベリーマフィン | Muffin de mirtilo | มัฟฟินบลูเบอร์รี่
Strawberry milkshake | 草莓奶昔 | 草莓奶昔 | Milk-shake à la fraise | Frappè alla fragola | Erd\u00adbeer-Milch\u00adshake | Batido de fresa | いちごミルクシェイク | Milk-shake de morango | มิลค์เชคสตรอว์เบอร์รี่
Cheese toast | 芝士吐司 | 起司吐司 | Croque au fromage | Toast al formaggio | Käse\u00adtoast | Tostada de queso | チーズトースト | Torrada com queijo | ชีสโทสต์
Tomato soup | 番茄汤 | 番茄湯 | Soupe de tomate | Zuppa di pomodoro | Tomaten\u00adsuppe | Sopa de tomate | トマトスープ | Sopa de tomate | ซุปมะเขือเทศ
Mushroom soup | 蘑菇汤 | 蘑菇湯 | Velouté de champignons | Zuppa di funghi | Pilz\u00adsuppe | Crema de champiñones | キノコスープ | Sopa de cogumelos | ซุปเห็ด
Chicken soup | 鸡汤 | 雞湯 | Soupe de poulet | Brodo di pollo | Hühner\u00adsuppe | Sopa de pollo | チキンスープ | Canja de galinha | ซุปไก่
Chopped vegetables | 蔬菜丁 | 蔬菜丁 | Légumes coupés | Verdure tagliate | Gemüse\u00adwürfel | Verduras picadas | 刻み野菜 | Legumes picados | ผักหั่น
Beef stew | 炖牛肉 | 燉牛肉 | Ragoût de bœuf | Stufato di manzo | Rinder\u00adein\u00adtopf | Estofado de ternera | ビーフシチュー | Ensopado de carne | สตูว์เนื้อ
Mashed potatoes | 土豆泥 | 馬鈴薯泥 | Purée | Purè di patate | Kartoffel\u00adpüree | Puré de patatas | マッシュポテト | Purê de batata | มันบด
Tomato sauce | 番茄酱汁 | 番茄醬汁 | Sauce tomate | Sugo di pomodoro | Tomaten\u00adsoße | Salsa de tomate | トマトソース | Molho de tomate | ซอสมะเขือเทศ
Spaghetti | 番茄意面 | 番茄義大利麵 | Spaghettis | Spaghetti al pomodoro | Spaghetti | Espaguetis | スパゲッティ | Espaguete | สปาเกตตี
Lasagna | 千层面 | 千層麵 | Lasagnes | Lasagne | Lasagne | Lasaña | ラザニア | Lasanha | ลาซานญ่า
Margherita pizza | 玛格丽特披萨 | 瑪格麗特披薩 | Pizza margherita | Pizza margherita | Pizza Margherita | Pizza margarita | マルゲリータピザ | Pizza marguerita | พิซซ่ามาร์เกอริต้า
Mushroom pizza | 蘑菇披萨 | 蘑菇披薩 | Pizza aux champignons | Pizza ai funghi | Pilz\u00adpizza | Pizza de champiñones | キノコピザ | Pizza de cogumelos | พิซซ่าเห็ด
Bruschetta | 意式烤面包 | 義式烤麵包 | Bruschetta | Bruschetta | Bruschetta | Bruschetta | ブルスケッタ | Bruschetta | บรูสเกตตา
Waffle batter | 华夫饼面糊 | 鬆餅麵糊 | Pâte à gaufres | Pastella per waffle | Waffel\u00adteig | Masa de gofre | ワッフル生地 | Massa de waffle | แป้งวาฟเฟิล
Plain waffle | 原味华夫饼 | 原味鬆餅 | Gaufre nature | Waffle semplice | Waffel | Gofre | プレーンワッフル | Waffle simples | วาฟเฟิล
Strawberry waffle | 草莓华夫饼 | 草莓鬆餅 | Gaufre aux fraises | Waffle alle fragole | Erd\u00adbeer\u00adwaffel | Gofre de fresa | いちごワッフル | Waffle de morango | วาฟเฟิลสตรอว์เบอร์รี่
Chocolate waffle | 巧克力华夫饼 | 巧克力鬆餅 | Gaufre au chocolat | Waffle al cioccolato | Schoko\u00adwaffel | Gofre de chocolate | チョコワッフル | Waffle de chocolate | วาฟเฟิลช็อกโกแลต
Banana smoothie | 香蕉奶昔 | 香蕉果昔 | Smoothie à la banane | Frullato di banana | Bananen-Smoothie | Batido de plátano | バナナスムージー | Vitamina de banana | สมูทตี้กล้วย
Fruit salad | 水果沙拉 | 水果沙拉 | Salade de fruits | Macedonia | Obst\u00adsalat | Macedonia de frutas | フルーツサラダ | Salada de frutas | สลัดผลไม้
French fries | 薯条 | 薯條 | Frites | Patatine fritte | Pommes frites | Patatas fritas | フライドポテト | Batata frita | เฟรนช์ฟรายส์
Fried chicken | 炸鸡 | 炸雞 | Poulet frit | Pollo fritto | Back\u00adhähnchen | Pollo frito | フライドチキン | Frango frito | ไก่ทอด
Onion rings | 洋葱圈 | 洋蔥圈 | Rondelles d'oignon | Anelli di cipolla | Zwiebel\u00adringe | Aros de cebolla | オニオンリング | Anéis de cebola | หอมทอด
Fried fish | 炸鱼块 | 炸魚塊 | Poisson frit | Pesce fritto | Back\u00adfisch | Pescado frito | 白身魚フライ | Peixe frito | ปลาทอด
Fish and chips | 炸鱼薯条 | 炸魚薯條 | Fish and chips | Fish and chips | Fish and Chips | Pescado con patatas | フィッシュアンドチップス | Peixe com batatas | ฟิชแอนด์ชิปส์
Chicken burger | 鸡肉汉堡 | 雞肉漢堡 | Burger au poulet | Hamburger di pollo | Chicken\u00adburger | Hamburguesa de pollo | チキンバーガー | Hambúrguer de frango | เบอร์เกอร์ไก่
Orange juice | 橙汁 | 柳橙汁 | Jus d'orange | Spremuta d'arancia | Orangen\u00adsaft | Zumo de naranja | オレンジジュース | Suco de laranja | น้ำส้ม
Carrot juice | 胡萝卜汁 | 紅蘿蔔汁 | Jus de carotte | Succo di carota | Karotten\u00adsaft | Zumo de zanahoria | キャロットジュース | Suco de cenoura | น้ำแครอท
Berry juice | 莓果汁 | 莓果汁 | Jus de fruits rouges | Succo ai frutti di bosco | Beeren\u00adsaft | Zumo de frutos rojos | ベリージュース | Suco de frutas vermelhas | น้ำเบอร์รี่
Mango smoothie | 芒果奶昔 | 芒果果昔 | Smoothie à la mangue | Frullato di mango | Mango-Smoothie | Batido de mango | マンゴースムージー | Vitamina de manga | สมูทตี้มะม่วง
Lemonade | 柠檬水 | 檸檬水 | Citronnade | Limonata | Limonade | Limonada | レモネード | Limonada | น้ำมะนาว
White bread | 白面包 | 白吐司 | Pain blanc | Pane bianco | Weiß\u00adbrot | Pan blanco | 焼きたて食パン | Pão branco | ขนมปังขาว
Raisin bread | 葡萄干面包 | 葡萄乾麵包 | Pain aux raisins | Pane all'uvetta | Rosinen\u00adbrot | Pan de pasas | レーズンパン | Pão de passas | ขนมปังลูกเกด
Honey bread | 蜂蜜面包 | 蜂蜜麵包 | Pain au miel | Pane al miele | Honig\u00adbrot | Pan de miel | はちみつパン | Pão de mel | ขนมปังน้ำผึ้ง
Garlic bread | 蒜香面包 | 蒜香麵包 | Pain à l'ail | Pane all'aglio | Knob\u00adlauch\u00adbrot | Pan de ajo | ガーリックトースト | Pão de alho | ขนมปังกระเทียม
Cinnamon roll | 肉桂卷 | 肉桂捲 | Roulé à la cannelle | Girella alla cannella | Zimt\u00adschnecke | Rollo de canela | シナモンロール | Rolinho de canela | ซินนามอนโรล
Espresso | 浓缩咖啡 | 濃縮咖啡 | Expresso | Espresso | Espresso | Café expreso | エスプレッソ | Café expresso | เอสเพรสโซ
Latte | 拿铁 | 拿鐵 | Café au lait | Caffè latte | Milch\u00adkaffee | Café con leche | カフェラテ | Café com leite | ลาเต้
Mocha | 摩卡 | 摩卡 | Moka | Caffè mocha | Mokka | Moca | カフェモカ | Mocha | มอคค่า
Cheesecake | 芝士蛋糕 | 起司蛋糕 | Cheesecake | Cheesecake | Käse\u00adkuchen | Tarta de queso | チーズケーキ | Cheesecake | ชีสเค้ก
Steamed rice | 米饭 | 白飯 | Riz blanc | Riso bianco | Gekochter Reis | Arroz blanco | ごはん | Arroz branco | ข้าวสวย
Fried rice | 炒饭 | 炒飯 | Riz frit | Riso fritto | Gebratener Reis | Arroz frito | チャーハン | Arroz frito | ข้าวผัด
Omurice | 蛋包饭 | 蛋包飯 | Omelette au riz | Omelette di riso | Omurice | Tortilla de arroz | オムライス | Omelete de arroz | ข้าวห่อไข่
Chicken curry | 咖喱鸡 | 咖哩雞 | Curry de poulet | Pollo al curry | Hühner\u00adcurry | Pollo al curry | チキンカレー | Caril de frango | แกงกะหรี่ไก่
Curry rice | 咖喱饭 | 咖哩飯 | Riz au curry | Riso al curry | Curry\u00adreis | Arroz con curry | カレーライス | Arroz com caril | ข้าวแกงกะหรี่
Pork dumplings | 猪肉饺子 | 豬肉餃子 | Raviolis au porc | Ravioli al maiale | Teig\u00adtaschen mit Schwein | Empanadillas de cerdo | 豚肉餃子 | Guiozas de porco | เกี๊ยวหมู
Steamed buns | 肉包子 | 肉包 | Brioches vapeur | Panini al vapore | Gedämpfte Brötchen | Bollos al vapor | 肉まん | Pãezinhos no vapor | ซาลาเปา
Shrimp dumplings | 虾饺 | 蝦餃 | Raviolis aux crevettes | Ravioli di gamberi | Teig\u00adtaschen mit Garnelen | Empanadillas de gamba | エビ餃子 | Guiozas de camarão | ฮะเก๋า
Spring rolls | 春卷 | 春捲 | Nems | Involtini primavera | Frühlings\u00adrollen | Rollitos de primavera | 春巻き | Rolinhos primavera | ปอเปี๊ยะทอด
Salmon roll | 三文鱼卷 | 鮭魚捲 | Maki au saumon | Roll di salmone | Lachs\u00adrolle | Maki de salmón | サーモン巻き | Sushi de salmão | ซูชิโรลแซลมอน
Cucumber roll | 黄瓜卷 | 小黃瓜捲 | Maki au concombre | Roll di cetriolo | Gurken\u00adrolle | Maki de pepino | かっぱ巻き | Sushi de pepino | ซูชิโรลแตงกวา
Tuna nigiri | 金枪鱼握寿司 | 鮪魚握壽司 | Nigiri au thon | Nigiri di tonno | Thun\u00adfisch-Nigiri | Nigiri de atún | マグロ握り | Nigiri de atum | นิกิริทูน่า
Salmon sashimi | 三文鱼刺身 | 鮭魚生魚片 | Sashimi de saumon | Sashimi di salmone | Lachs-Sashimi | Sashimi de salmón | サーモン刺身 | Sashimi de salmão | ซาชิมิแซลมอน
Miso soup | 味噌汤 | 味噌湯 | Soupe miso | Zuppa di miso | Miso\u00adsuppe | Sopa de miso | 味噌汁 | Sopa de missô | ซุปมิโซะ
Grilled steak | 烤牛排 | 烤牛排 | Steak grillé | Bistecca alla griglia | Gegrilltes Steak | Filete a la parrilla | グリルステーキ | Bife grelhado | สเต๊กย่าง
Pepper steak | 黑椒牛排 | 黑胡椒牛排 | Steak au poivre | Bistecca al pepe | Pfeffer\u00adsteak | Filete a la pimienta | ペッパーステーキ | Bife com pimenta | สเต๊กพริกไทย
Grilled corn | 烤玉米 | 烤玉米 | Maïs grillé | Mais alla griglia | Gegrillter Mais | Mazorca asada | 焼きトウモロコシ | Milho assado | ข้าวโพดย่าง
Grilled fish | 烤鱼 | 烤魚 | Poisson grillé | Pesce alla griglia | Gegrillter Fisch | Pescado a la parrilla | 焼き魚 | Peixe grelhado | ปลาย่าง
Steak and fries | 牛排配薯条 | 牛排佐薯條 | Steak frites | Bistecca e patatine | Steak mit Pommes | Filete con patatas | ステーキとポテト | Bife com fritas | สเต๊กกับเฟรนช์ฟรายส์
Grilled chicken | 烤鸡肉 | 烤雞肉 | Poulet grillé | Pollo alla griglia | Gegrilltes Hähnchen | Pollo a la parrilla | グリルチキン | Frango grelhado | ไก่ย่าง
Chicken taco | 鸡肉塔可 | 雞肉塔可 | Taco au poulet | Taco di pollo | Hähnchen-Taco | Taco de pollo | チキンタコス | Taco de frango | ทาโก้ไก่
Beef burrito | 牛肉卷饼 | 牛肉捲餅 | Burrito au bœuf | Burrito di manzo | Rind\u00adfleisch-Burrito | Burrito de ternera | ビーフブリトー | Burrito de carne | เบอร์ริโตเนื้อ
Guacamole | 牛油果酱 | 酪梨醬 | Guacamole | Guacamole | Guacamole | Guacamole | ワカモレ | Guacamole | กัวคาโมเล่
Quesadilla | 芝士薄饼 | 起司薄餅 | Quesadilla | Quesadilla | Quesadilla | Quesadilla | ケサディーヤ | Quesadilla | เคซาดิยา
Ham sandwich | 火腿三明治 | 火腿三明治 | Sandwich au jambon | Panino al prosciutto | Schinken\u00adsandwich | Sándwich de jamón | ハムサンド | Sanduíche de presunto | แซนด์วิชแฮม
Ham and eggs | 火腿煎蛋 | 火腿煎蛋 | Œufs au jambon | Uova e prosciutto | Eier mit Schinken | Huevos con jamón | ハムエッグ | Ovos com presunto | แฮมกับไข่
Veggie wrap | 蔬菜卷饼 | 蔬菜捲餅 | Wrap végétarien | Piadina vegetariana | Gemüse-Wrap | Wrap vegetal | ベジラップ | Wrap vegetariano | แรปผัก
Ham pizza | 火腿披萨 | 火腿披薩 | Pizza au jambon | Pizza al prosciutto | Schinken\u00adpizza | Pizza de jamón | ハムピザ | Pizza de presunto | พิซซ่าแฮม
Chocolate cake | 巧克力蛋糕 | 巧克力蛋糕 | Gâteau au chocolat | Torta al cioccolato | Schokoladen\u00adkuchen | Tarta de chocolate | チョコレートケーキ | Bolo de chocolate | เค้กช็อกโกแลต
Strawberry shortcake | 草莓蛋糕 | 草莓蛋糕 | Fraisier | Torta alle fragole | Erd\u00adbeer\u00adtorte | Tarta de fresas | いちごのショートケーキ | Bolo de morango | สตรอว์เบอร์รี่ชอร์ตเค้ก
Custard pudding | 焦糖布丁 | 焦糖布丁 | Crème caramel | Crème caramel | Karamell\u00adpudding | Flan | カスタードプリン | Pudim | คัสตาร์ดพุดดิ้ง
Matcha latte | 抹茶拿铁 | 抹茶拿鐵 | Matcha latte | Matcha latte | Matcha Latte | Matcha latte | 抹茶ラテ | Matcha latte | มัทฉะลาเต้
Scones | 司康饼 | 司康 | Scones | Scones | Scones | Scones | スコーン | Scones | สโคน
Egg tart | 蛋挞 | 蛋塔 | Flan pâtissier | Crostatina all'uovo | Pudding\u00adtörtchen | Tartaleta de huevo | エッグタルト | Pastel de nata | ทาร์ตไข่
Roast turkey | 烤火鸡 | 烤火雞 | Dinde rôtie | Tacchino arrosto | Trut\u00adhahn\u00adbraten | Pavo asado | ローストターキー | Peru assado | ไก่งวงอบ
Gingerbread man | 姜饼人 | 薑餅人 | Bonhomme en pain d'épices | Omino di pan di zenzero | Leb\u00adkuchen\u00admann | Galleta de jengibre | ジンジャーブレッドマン | Boneco de gengibre | คุกกี้ขิงรูปคน
Hot chocolate | 热巧克力 | 熱可可 | Chocolat chaud | Cioccolata calda | Heiße Schokolade | Chocolate caliente | ホットチョコレート | Chocolate quente | ช็อกโกแลตร้อน
Christmas pudding | 圣诞布丁 | 聖誕布丁 | Pudding de Noël | Pudding di Natale | Weihnachts\u00adpudding | Pudin de Navidad | クリスマスプディング | Pudim de Natal | คริสต์มาสพุดดิ้ง
Cranberry sauce | 蔓越莓酱 | 蔓越莓醬 | Sauce aux canneberges | Salsa di mirtilli rossi | Cranberry\u00adsoße | Salsa de arándanos | クランベリーソース | Molho de oxicoco | ซอสแครนเบอร์รี่
Pumpkin pie | 南瓜派 | 南瓜派 | Tarte à la citrouille | Torta di zucca | Kürbis\u00adkuchen | Tarta de calabaza | パンプキンパイ | Torta de abóbora | พายฟักทอง
Pumpkin soup | 南瓜汤 | 南瓜湯 | Velouté de potiron | Vellutata di zucca | Kürbis\u00adsuppe | Crema de calabaza | かぼちゃスープ | Sopa de abóbora | ซุปฟักทอง
Candy apple | 糖苹果 | 糖蘋果 | Pomme d'amour | Mela caramellata | Liebes\u00adapfel | Manzana de caramelo | りんご飴 | Maçã do amor | แอปเปิลเคลือบน้ำตาล
Honey roast chicken | 蜜汁烤鸡 | 蜜汁烤雞 | Poulet rôti au miel | Pollo arrosto al miele | Honig-Brat\u00adhähnchen | Pollo asado con miel | ハニーローストチキン | Frango assado com mel | ไก่อบน้ำผึ้ง
Corn bread | 玉米面包 | 玉米麵包 | Pain de maïs | Pane di mais | Mais\u00adbrot | Pan de maíz | コーンブレッド | Broa de milho | ขนมปังข้าวโพด
Ice cream | 冰淇淋 | 冰淇淋 | Glace | Gelato | Eis | Helado | アイスクリーム | Sorvete | ไอศกรีม
Fresh juice | 鲜榨果汁 | 鮮榨果汁 | Jus frais | Succo fresco | Frischer Saft | Zumo natural | フレッシュジュース | Suco natural | น้ำผลไม้สด
Yerba mate | 马黛茶 | 瑪黛茶 | Maté | Mate | Mate-Tee | Mate | マテ茶 | Chimarrão | ชามาเต
Black tea | 红茶 | 紅茶 | Thé noir | Tè nero | Schwarzer Tee | Té negro | 紅茶 | Chá preto | ชาดำ
""")

# How a two-dish name is joined in each language.
COMBO_JOINER = {"en": " & ", "cn": "＋", "tw": "＋", "fr": " & ", "it": " & ", "de": " & ",
                "es": " & ", "jp": "＋", "pt": " & ", "th": " + "}

# ---------------------------------------------------------------------------------------------
# Episodes: map id, English name, level range on their map, default cooking-ware type,
# the dishes customers order there and the two-dish orders of the episode.
# ---------------------------------------------------------------------------------------------
EPISODES = [
    (1, "Sunny Diner", (1, 18), 0,
     ["Fried egg", "Salad", "Pancake", "Burger", "Cheeseburger", "Bacon and eggs", "Hot dog", "Cola"],
     ["Burger&Cola", "Cheeseburger&Cola", "Hot dog&Cola", "Burger&Salad", "Fried egg&Pancake",
      "Bacon and eggs&Salad", "Pancake&Cola"]),
    (2, "Corner Bakery", (19, 48), 0,
     ["Croissant", "Apple pie", "Chocolate cookies", "Blueberry muffin", "Strawberry milkshake",
      "Cheese toast"], None),
    (3, "Soup Kitchen", (49, 78), 0,
     ["Tomato soup", "Mushroom soup", "Chicken soup", "Beef stew", "Mashed potatoes", "Salad"], None),
    (4, "Little Italy", (79, 108), 0,
     ["Spaghetti", "Lasagna", "Margherita pizza", "Mushroom pizza", "Bruschetta", "Cola"], None),
    (5, "Waffle House", (109, 138), 0,
     ["Plain waffle", "Strawberry waffle", "Chocolate waffle", "Pancake", "Fruit salad"], None),
    (6, "Fry Shack", (139, 168), 0,
     ["French fries", "Fried chicken", "Onion rings", "Fish and chips", "Chicken burger", "Cola"], None),
    (7, "Juice Bar", (169, 198), 0,
     ["Orange juice", "Carrot juice", "Berry juice", "Mango smoothie", "Lemonade", "Fruit salad",
      "Banana smoothie"], None),
    (8, "Bread Factory", (199, 228), 0,
     ["White bread", "Raisin bread", "Honey bread", "Garlic bread", "Cheese toast"], None),
    (9, "Coffee House", (229, 258), 0,
     ["Espresso", "Latte", "Mocha", "Cheesecake", "Blueberry muffin", "Croissant", "Cinnamon roll"], None),
    (10, "Rice Garden", (259, 288), 0,
     ["Steamed rice", "Fried rice", "Omurice", "Curry rice", "Miso soup"], None),
    (11, "Dim Sum Hall", (289, 318), 0,
     ["Pork dumplings", "Steamed buns", "Shrimp dumplings", "Spring rolls", "Fried rice"], None),
    (12, "Sushi Bar", (319, 348), 0,
     ["Salmon roll", "Cucumber roll", "Tuna nigiri", "Omurice", "Miso soup"], None),
    (13, "Steak House", (349, 378), 0,
     ["Grilled steak", "Pepper steak", "Grilled corn", "Grilled fish", "Steak and fries", "French fries"],
     None),
    (14, "Taco Stand", (379, 408), 0,
     ["Chicken taco", "Beef burrito", "Guacamole", "Quesadilla", "Lemonade"], None),
    (15, "City Deli", (409, 438), 0,
     ["Ham sandwich", "Ham and eggs", "Veggie wrap", "Ham pizza", "Latte"], None),
    # The last region of the map: the cakes first, the tea-room dishes join in its second half.
    (16, "Dessert Palace", (439, 468), YERBA,
     ["Chocolate cake", "Strawberry shortcake", "Custard pudding", "Cheesecake", "Strawberry milkshake",
      "Egg tart", "Scones", "Matcha latte"],
     None),
]
# Each seasonal map is one episode: its kitchen's shelf is one material column of the catalogue.
# Their last dishes come from the main map's kitchens and join in the map's second half.
CHRISTMAS_EPISODES = [
    (101, "Snowy Lodge", (1, 30), 0,
     ["Roast turkey", "Gingerbread man", "Hot chocolate", "Christmas pudding", "Cranberry sauce",
      "Chocolate cookies", "Mashed potatoes", "Apple pie"],
     ["Roast turkey&Cranberry sauce", "Gingerbread man&Hot chocolate"]),
]
FESTORA_EPISODES = [
    (201, "Harvest Square", (1, 15), 0,
     ["Pumpkin pie", "Pumpkin soup", "Candy apple", "Honey roast chicken", "Corn bread", "Grilled corn",
      "Apple pie"],
     ["Pumpkin pie&Candy apple", "Honey roast chicken&Corn bread"]),
]

# Two-dish orders generated for an episode that lists none: pairs of its dishes, at most this many.
AUTO_COMBOS_PER_EPISODE = 8

# ---------------------------------------------------------------------------------------------
# Cooking wares: one family per key name (the names the record store keeps levels under).
# (base, key name, folder, layout slot, [(coin, gems, work %, burn %, servings)], wastage,
#  twins {level: slot of the twin}, default food key)
# ---------------------------------------------------------------------------------------------
WARE_FAMILIES = [
    (4000, "Frying pan", "fryingPan", "cw1",
     [(0, 0, 100, 100, 1), (800, 0, 85, 130, 1), (2500, 0, 70, 160, 1)], True, {3: "cw3"}, None),
    (4010, "Oven", "oven", "cw5",
     [(1500, 0, 100, 100, 1), (3000, 0, 85, 130, 1), (6000, 0, 70, 160, 1)], True, {}, None),
    (4020, "Cutting board", "cuttingBoard", "cw2",
     [(300, 0, 100, 100, 1), (1200, 0, 80, 100, 1), (3000, 0, 60, 100, 1)], False, {}, None),
    (4030, "Stockpot", "stockpot", "cw4",
     [(1500, 0, 100, 100, 1), (3000, 0, 85, 130, 1), (6000, 0, 70, 160, 1)], True, {}, None),
    (4040, "Mixer", "mixer", "cw9",
     [(1800, 0, 100, 100, 1), (3500, 0, 85, 100, 1), (7000, 0, 70, 100, 1)], True, {}, None),
    (4050, "Fryer", "fryer", "cw11",
     [(2000, 0, 100, 100, 1), (4000, 0, 85, 130, 1), (8000, 0, 70, 160, 1)], True, {}, None),
    (4060, "Mixing bowl", "mixingBowl", "cw10",
     [(1200, 0, 100, 100, 1), (2500, 0, 80, 100, 1), (5000, 0, 60, 100, 1)], False, {}, None),
    (4070, "Waffle", "waffle", "cw12",
     [(2000, 0, 100, 100, 1), (4000, 0, 85, 130, 1), (8000, 0, 70, 160, 1)], True, {}, None),
    (4080, "Juice extractor", "juiceExtractor", "cw13",
     [(2200, 0, 100, 100, 1), (4500, 0, 85, 100, 1), (9000, 0, 70, 100, 1)], True, {}, None),
    (4090, "Sauce pan", "saucePan", "cw14",
     [(2000, 0, 100, 100, 1), (4000, 0, 85, 130, 1), (8000, 0, 70, 160, 1)], True, {}, None),
    (4100, "Bread maker", "breadMaker", "cw15",
     [(2500, 0, 100, 100, 1), (5000, 0, 85, 130, 1), (10000, 0, 70, 160, 1)], True, {}, None),
    (4110, "Holding plate", "holdingPlate", "cw7",
     [(500, 0, 100, 100, 1), (1500, 0, 100, 100, 1)], False, {2: "cw8"}, None),
    (4120, "Ice cream maker", "iceCreamMaker", "cw6",
     [(2000, 0, 100, 100, 2), (4000, 0, 80, 100, 2), (8000, 0, 60, 100, 2)], False, {}, "Ice cream"),
    (4130, "Juicer", "juicer", "cw6",
     [(3000, 0, 100, 100, 2), (6000, 0, 80, 100, 3)], False, {}, "Fresh juice"),
    (4140, "Coffee maker", "coffeeMaker", "cw16",
     [(2500, 0, 100, 100, 1), (5000, 0, 85, 130, 1), (10000, 0, 70, 160, 1)], True, {}, None),
    (4150, "Rice cooker", "riceCooker", "cw17",
     [(2500, 0, 100, 100, 3), (5000, 0, 85, 130, 4), (10000, 0, 70, 160, 5)], False, {}, None),
    (4160, "Grill", "grill", "cw18",
     [(3000, 0, 100, 100, 1), (6000, 0, 85, 130, 1), (12000, 0, 70, 160, 1)], True, {}, None),
    (4170, "Electric steamer", "electricSteamer", "cw19",
     [(3000, 0, 100, 100, 1), (6000, 0, 85, 130, 1), (12000, 0, 70, 160, 1)], True, {}, None),
    (4180, "Sushi mat", "sushiMat", "cw20",
     [(3000, 0, 100, 100, 1), (6000, 0, 75, 100, 1)], False, {}, None),
    (4190, "Work board", "workBoard", "cw20",
     [(2500, 0, 100, 100, 1), (5000, 0, 80, 100, 1), (10000, 0, 60, 100, 1)], False, {}, None),
    (4200, "Yerba mate maker", "yerbaMateMaker", "cw6",
     [(3000, 0, 100, 100, 3), (6000, 0, 80, 100, 3), (12000, 0, 60, 100, 3)], False, {}, "Yerba mate"),
    (4210, "Black Tea maker", "blackTeaMaker", "cw6",
     [(3000, 0, 100, 100, 3), (6000, 0, 80, 100, 3), (12000, 0, 60, 100, 3)], False, {}, "Black tea"),
]

# German compounds carry soft hyphens (\u00ad) where they may break: a name too long for a
# market card's line wraps there with a hyphen, and reads whole where it fits.
WARE_NAMES = parse_block("""
Frying pan | 平底锅 | 平底鍋 | Poêle | Padella | Brat\u00adpfanne | Sartén | フライパン | Frigideira | กระทะ
Oven | 烤箱 | 烤箱 | Four | Forno | Backofen | Horno | オーブン | Forno | เตาอบ
Cutting board | 砧板 | 砧板 | Planche à découper | Tagliere | Schneide\u00adbrett | Tabla de cortar | まな板 | Tábua de corte | เขียง
Stockpot | 汤锅 | 湯鍋 | Marmite | Pentola | Suppen\u00adtopf | Olla | 寸胴鍋 | Panela de sopa | หม้อต้ม
Mixer | 搅拌机 | 果汁機 | Mixeur | Frullatore | Stand\u00admixer | Batidora | ミキサー | Misturador | เครื่องปั่น
Fryer | 油炸锅 | 油炸鍋 | Friteuse | Friggitrice | Fritteuse | Freidora | フライヤー | Fritadeira | หม้อทอด
Mixing bowl | 搅拌碗 | 攪拌碗 | Saladier | Ciotola | Rühr\u00adschüssel | Bol de mezcla | ボウル | Tigela | ชามผสม
Waffle | 华夫饼机 | 鬆餅機 | Gaufrier | Piastra per waffle | Waffel\u00adeisen | Gofrera | ワッフルメーカー | Máquina de waffle | เครื่องทำวาฟเฟิล
Juice extractor | 榨汁机 | 榨汁機 | Extracteur | Centrifuga | Entsafter | Licuadora | ジューサー | Centrífuga | เครื่องสกัดน้ำผลไม้
Sauce pan | 酱汁锅 | 醬汁鍋 | Casserole | Casseruola | Stieltopf | Cazo | 片手鍋 | Caçarola | หม้อซอส
Bread maker | 面包机 | 麵包機 | Machine à pain | Macchina del pane | Back\u00adautomat | Máquina de pan | ホームベーカリー | Máquina de pão | เครื่องทำขนมปัง
Holding plate | 保温盘 | 保溫盤 | Plateau d'attente | Piatto d'appoggio | Warm\u00adhalte\u00adteller | Bandeja auxiliar | 保温プレート | Prato de espera | จานพักอาหาร
Ice cream maker | 冰淇淋机 | 冰淇淋機 | Sorbetière | Gelatiera | Eis\u00admaschine | Heladera | アイスクリームメーカー | Sorveteira | เครื่องทำไอศกรีม
Juicer | 鲜果汁机 | 鮮果汁機 | Presse-fruits | Estrattore | Saft\u00adpresse | Exprimidor | フレッシュジューサー | Espremedor | เครื่องคั้นน้ำผลไม้
Coffee maker | 咖啡机 | 咖啡機 | Cafetière | Macchina del caffè | Kaffee\u00admaschine | Cafetera | コーヒーメーカー | Cafeteira | เครื่องชงกาแฟ
Rice cooker | 电饭锅 | 電鍋 | Cuiseur à riz | Cuociriso | Reis\u00adkocher | Arrocera | 炊飯器 | Panela de arroz | หม้อหุงข้าว
Grill | 烤架 | 烤架 | Gril | Griglia | Grill | Parrilla | グリル | Grelha | เตาย่าง
Electric steamer | 电蒸锅 | 電蒸籠 | Cuiseur vapeur | Vaporiera | Dampf\u00adgarer | Vaporera | 電気蒸し器 | Panela a vapor | ซึ้งไฟฟ้า
Sushi mat | 寿司竹帘 | 壽司竹簾 | Natte à sushi | Stuoia per sushi | Sushi-Matte | Esterilla de sushi | 巻きす | Esteira de sushi | เสื่อม้วนซูชิ
Work board | 操作台 | 工作台 | Plan de travail | Piano di lavoro | Arbeits\u00adplatte | Mesa de trabajo | 作業台 | Bancada | โต๊ะเตรียมอาหาร
Yerba mate maker | 马黛茶机 | 瑪黛茶機 | Machine à maté | Macchina per mate | Mate-Maschine | Máquina de mate | マテ茶メーカー | Máquina de chimarrão | เครื่องชงชามาเต
Black Tea maker | 红茶机 | 紅茶機 | Machine à thé | Macchina per tè | Tee\u00admaschine | Máquina de té | 紅茶メーカー | Máquina de chá | เครื่องชงชาดำ
""")

# ---------------------------------------------------------------------------------------------
# Customers: (id, key, Simplified Chinese name, behaviour type, level ranges, introduced at,
#             wait factor, tip factor, consider seconds, figure scale)
# ---------------------------------------------------------------------------------------------
CUSTOMERS = [
    (1001, "Kid", "小朋友", "normal", "{1,9999}", 1, 0.90, 0.30, 1.5, 1.0),
    (1002, "Lady", "女士", "normal", "{1,9999}", 1, 1.00, 0.40, 2.0, 1.0),
    (1003, "Gentleman", "绅士", "normal", "{1,9999}", 2, 1.10, 0.50, 2.5, 1.0),
    (1004, "Student", "学生", "normal", "{1,9999}", 5, 0.95, 0.30, 1.8, 1.0),
    (1005, "Granny", "奶奶", "normal", "{1,9999}", 6, 1.25, 0.45, 3.0, 1.0),
    (1006, "Officer", "警官", "authority", "{1,9999}", 7, 0.85, 0.35, 1.5, 1.0),
    (1007, "Twins", "双胞胎", "double", "{1,9999}", 9, 1.00, 0.40, 2.0, 1.0),
    (1008, "Triplets", "三胞胎", "triple", "{1,9999}", 15, 1.00, 0.40, 2.0, 1.0),
    (1009, "Buddy", "好朋友", "friend", "{1,9999}", 14, 1.10, 0.50, 2.0, 1.0),
    (1010, "Tycoon", "大富翁", "generous", "{1,9999}", 11, 1.00, 0.80, 2.5, 1.0),
    (1011, "Grumpy", "急性子", "irritable", "{1,9999}", 12, 0.75, 0.30, 1.2, 1.0),
    (1012, "Critic", "美食评论家", "picky", "{1,9999}", 13, 0.90, 0.70, 3.0, 1.0),
    (1013, "Tourist", "游客", "nation", "{40,9999};{20001,20099}", 40, 1.05, 0.50, 2.5, 1.0),
    (1014, "Santa", "圣诞老人", "generous", "{1,9999}", 10001, 1.20, 0.60, 2.0, 1.0),
    (1015, "Elf", "小精灵", "normal", "{1,9999}", 10001, 0.90, 0.35, 1.5, 1.0),
    (1016, "Farmer", "农夫", "normal", "{1,9999}", 20001, 1.10, 0.40, 2.0, 1.0),
    (1017, "Dancer", "舞者", "nation", "{20001,20099}", 20001, 1.00, 0.50, 1.8, 1.0),
]

# ---------------------------------------------------------------------------------------------
# Store: real-money packs and props.
# (type, goodId, product id suffix, previous amount, amount, previous price, price,
#  popular, best value, picture)
# ---------------------------------------------------------------------------------------------
IAP_PREFIX = "com.corvandel.kitchen."
SHOP_PACKS = [
    ("diamond", 1, "gems10", 10, 10, "0.99 USD", "0.99 USD", 0, 0, "gemPack1.png"),
    ("diamond", 2, "gems55", 55, 55, "5.99 USD", "4.99 USD", 1, 0, "gemPack2.png"),
    ("diamond", 3, "gems120", 120, 120, "9.99 USD", "9.99 USD", 0, 0, "gemPack3.png"),
    ("diamond", 4, "gems250", 190, 250, "19.99 USD", "19.99 USD", 0, 1, "gemPack4.png"),
    ("diamond", 5, "gems650", 650, 650, "49.99 USD", "49.99 USD", 0, 0, "gemPack5.png"),
    ("diamond", 6, "gems1400", 1400, 1400, "99.99 USD", "99.99 USD", 0, 0, "gemPack6.png"),
    ("gold", 1, "coins2000", 2000, 2000, "0.99 USD", "0.99 USD", 0, 0, "coinPack1.png"),
    ("gold", 2, "coins11000", 11000, 11000, "5.99 USD", "4.99 USD", 1, 0, "coinPack2.png"),
    ("gold", 3, "coins24000", 24000, 24000, "9.99 USD", "9.99 USD", 0, 0, "coinPack3.png"),
    ("gold", 4, "coins50000", 38000, 50000, "19.99 USD", "19.99 USD", 0, 1, "coinPack4.png"),
    ("gold", 5, "coins130000", 130000, 130000, "49.99 USD", "49.99 USD", 0, 0, "coinPack5.png"),
]

SHOP_BADGES = parse_block("""
popular | Most popular! | 最受欢迎！ | 最受歡迎！ | Le plus populaire ! | Il più amato! | Beliebt! | ¡El más popular! | 一番人気！ | Mais popular! | ยอดนิยม!
bestValue | Best value! | 最超值！ | 最超值！ | Meilleure offre ! | Miglior offerta! | Bester Preis! | ¡Mejor oferta! | お得！ | Melhor oferta! | คุ้มที่สุด!
""")

# (id, key, units per purchase, gem price, picture)
PROPS = [
    (5001, "item_neverBurn", 3, 9, "Props/neverBurn.png"),
    (5002, "item_instaCook", 3, 9, "Props/instaCook.png"),
    (5003, "item_instantDish", 3, 12, "Props/instantDish.png"),
    (5004, "item_extraTime", 1, 6, "Props/extraTime.png"),
    (5005, "item_extraCustomers", 1, 6, "Props/extraCustomers.png"),
    (5006, "item_secondChance", 1, 6, "Props/secondChance.png"),
    (5007, "item_doubleTips", 1, 8, "Props/doubleTips.png"),
    (5008, "item_fastShoes", 1, 8, "Props/fastShoes.png"),
    (5009, "item_calmTea", 1, 8, "Props/calmTea.png"),
    (5010, "item_magicSponge", 1, 5, "Props/magicSponge.png"),
    (5011, "item_repairKit", 1, 5, "Props/repairKit.png"),
    (5012, "item_goldenPlate", 1, 10, "Props/goldenPlate.png"),
    (5013, "item_luckyCoin", 1, 10, "Props/luckyCoin.png"),
    (5014, "item_fullHeart", 1, 7, "Props/fullHeart.png"),
    (5015, "item_energyDrink", 1, 4, "Props/energyDrink.png"),
    (5016, "item_starterPack", 1, 20, "Props/starterPack.png"),
    (5017, "item_chefHat", 1, 30, "Props/chefHat.png"),
    (5018, "item_vipCard", 1, 40, "Props/vipCard.png"),
]

PROP_NAMES = parse_block("""
item_neverBurn | Never Burn | 永不烧焦 | 永不燒焦 | Anti-brûlure | Mai bruciato | Nie verbrannt | Nunca se quema | 焦げ防止 | Nunca queima | ไม่มีไหม้
item_instaCook | Insta-Cook | 瞬间烹饪 | 瞬間烹飪 | Cuisson éclair | Cottura lampo | Blitzkochen | Cocina al instante | 瞬間調理 | Cozinha instantânea | ทำอาหารทันใจ
item_instantDish | Instant Dish | 一键上菜 | 一鍵上菜 | Plat instantané | Piatto istantaneo | Sofort serviert | Plato al instante | 即席サーブ | Prato instantâneo | เสิร์ฟทันที
item_extraTime | Extra Time | 额外时间 | 額外時間 | Temps bonus | Tempo extra | Extrazeit | Tiempo extra | タイム延長 | Tempo extra | เวลาพิเศษ
item_extraCustomers | More Customers | 更多顾客 | 更多顧客 | Plus de clients | Più clienti | Mehr Gäste | Más clientes | お客さん追加 | Mais clientes | ลูกค้าเพิ่ม
item_secondChance | Second Chance | 再来一次 | 再來一次 | Seconde chance | Seconda possibilità | Zweite Chance | Segunda oportunidad | セカンドチャンス | Segunda chance | โอกาสที่สอง
item_doubleTips | Double Tips | 双倍小费 | 雙倍小費 | Pourboires doublés | Mance doppie | Doppeltes Trinkgeld | Propinas dobles | チップ2倍 | Gorjetas em dobro | ทิปสองเท่า
item_fastShoes | Fast Shoes | 飞毛腿 | 飛毛腿 | Chaussures rapides | Scarpe veloci | Flinke Schuhe | Zapatos veloces | 快速シューズ | Sapatos velozes | รองเท้าวิ่งเร็ว
item_calmTea | Calm Tea | 安神茶 | 安神茶 | Thé apaisant | Tè calmante | Beruhigungstee | Té relajante | リラックスティー | Chá calmante | ชาผ่อนคลาย
item_magicSponge | Magic Sponge | 魔法海绵 | 魔法海綿 | Éponge magique | Spugna magica | Zauberschwamm | Esponja mágica | 魔法のスポンジ | Esponja mágica | ฟองน้ำวิเศษ
item_repairKit | Repair Kit | 维修工具 | 維修工具 | Kit de réparation | Kit di riparazione | Reparaturset | Kit de reparación | 修理キット | Kit de reparo | ชุดซ่อม
item_goldenPlate | Golden Plate | 金盘子 | 金盤子 | Assiette dorée | Piatto d'oro | Goldener Teller | Plato dorado | 金のお皿 | Prato dourado | จานทองคำ
item_luckyCoin | Lucky Coin | 幸运金币 | 幸運金幣 | Pièce porte-bonheur | Moneta fortunata | Glücksmünze | Moneda de la suerte | 幸運のコイン | Moeda da sorte | เหรียญนำโชค
item_fullHeart | Full Heart | 满满爱心 | 滿滿愛心 | Cœur plein | Cuore pieno | Volles Herz | Corazón lleno | 満タンハート | Coração cheio | หัวใจเต็มเปี่ยม
item_energyDrink | Energy Drink | 能量饮料 | 能量飲料 | Boisson énergisante | Bevanda energetica | Energydrink | Bebida energética | エナジードリンク | Energético | เครื่องดื่มชูกำลัง
item_starterPack | Starter Pack | 新手礼包 | 新手禮包 | Pack de départ | Pacchetto iniziale | Startpaket | Pack de inicio | スターターパック | Pacote inicial | แพ็กเริ่มต้น
item_chefHat | Chef's Hat | 厨师帽 | 廚師帽 | Toque de chef | Cappello da chef | Kochmütze | Gorro de chef | コック帽 | Chapéu de chef | หมวกเชฟ
item_vipCard | VIP Card | 贵宾卡 | 貴賓卡 | Carte VIP | Tessera VIP | VIP-Karte | Tarjeta VIP | VIPカード | Cartão VIP | บัตรวีไอพี
""")

PROP_DESCRIPTIONS = parse_block("""
item_neverBurn | No dish burns for the whole level. | 整个关卡中菜肴都不会烧焦。 | 整個關卡中菜餚都不會燒焦。 | Aucun plat ne brûle pendant tout le niveau. | Nessun piatto brucia per tutto il livello. | Kein Gericht verbrennt im ganzen Level. | Ningún plato se quema en todo el nivel. | このレベルの間、料理が焦げません。 | Nenhum prato queima durante o nível. | อาหารจะไม่ไหม้ตลอดทั้งด่าน
item_instaCook | Every dish cooks at once for 20 seconds. | 20秒内所有菜肴瞬间做好。 | 20秒內所有菜餚瞬間做好。 | Tous les plats cuisent instantanément pendant 20 secondes. | Per 20 secondi ogni piatto si cuoce all'istante. | 20 Sekunden lang ist jedes Gericht sofort fertig. | Durante 20 segundos todo se cocina al instante. | 20秒間、料理がすぐに完成します。 | Por 20 segundos, tudo fica pronto na hora. | อาหารทุกจานเสร็จทันทีเป็นเวลา 20 วินาที
item_instantDish | Serve a customer's whole order at once. | 立即完成一位顾客的全部点单。 | 立即完成一位顧客的全部點單。 | Servez d'un coup toute la commande d'un client. | Servi subito l'intero ordine di un cliente. | Serviere die ganze Bestellung eines Gastes sofort. | Sirve al instante todo el pedido de un cliente. | お客さんの注文をまとめて一瞬で出します。 | Sirva de uma vez todo o pedido de um cliente. | เสิร์ฟออร์เดอร์ทั้งหมดของลูกค้าได้ทันที
item_extraTime | Adds 30 seconds to a timed level. | 限时关卡增加30秒。 | 限時關卡增加30秒。 | Ajoute 30 secondes à un niveau chronométré. | Aggiunge 30 secondi a un livello a tempo. | Fügt einem Zeitlevel 30 Sekunden hinzu. | Añade 30 segundos a un nivel con tiempo. | 時間制限のあるレベルに30秒追加します。 | Adiciona 30 segundos a um nível com tempo. | เพิ่มเวลา 30 วินาทีในด่านจับเวลา
item_extraCustomers | Three more customers come to the level. | 关卡中多来三位顾客。 | 關卡中多來三位顧客。 | Trois clients de plus viennent dans le niveau. | Arrivano tre clienti in più nel livello. | Drei weitere Gäste kommen in das Level. | Llegan tres clientes más al nivel. | お客さんが3人多く来店します。 | Mais três clientes vêm ao nível. | มีลูกค้ามาเพิ่มอีก 3 คน
item_secondChance | One more customer may leave unserved. | 允许多一位顾客未被服务就离开。 | 允許多一位顧客未被服務就離開。 | Un client de plus peut partir sans être servi. | Un cliente in più può andarsene senza essere servito. | Ein weiterer Gast darf unbedient gehen. | Un cliente más puede irse sin ser atendido. | 帰ってしまってよいお客さんが1人増えます。 | Mais um cliente pode sair sem ser atendido. | ลูกค้าออกไปโดยไม่ได้รับบริการได้เพิ่มอีก 1 คน
item_doubleTips | Tips are doubled for one level. | 一个关卡内小费翻倍。 | 一個關卡內小費翻倍。 | Pourboires doublés pendant un niveau. | Mance doppie per un livello. | Doppeltes Trinkgeld für ein Level. | Propinas dobles durante un nivel. | 1レベルの間チップが2倍になります。 | Gorjetas em dobro por um nível. | ทิปเพิ่มเป็นสองเท่าหนึ่งด่าน
item_fastShoes | The chef walks faster for one level. | 一个关卡内厨师走得更快。 | 一個關卡內廚師走得更快。 | Le chef marche plus vite pendant un niveau. | Lo chef cammina più veloce per un livello. | Der Koch läuft ein Level lang schneller. | El chef camina más rápido durante un nivel. | 1レベルの間シェフが速く歩きます。 | O chef anda mais rápido por um nível. | เชฟเดินเร็วขึ้นหนึ่งด่าน
item_calmTea | Customers wait longer for one level. | 一个关卡内顾客更有耐心。 | 一個關卡內顧客更有耐心。 | Les clients attendent plus longtemps pendant un niveau. | I clienti aspettano di più per un livello. | Gäste warten ein Level lang länger. | Los clientes esperan más durante un nivel. | 1レベルの間お客さんが長く待ってくれます。 | Os clientes esperam mais por um nível. | ลูกค้ารอได้นานขึ้นหนึ่งด่าน
item_magicSponge | Dirty tables clean themselves. | 脏桌子自动变干净。 | 髒桌子自動變乾淨。 | Les tables sales se nettoient toutes seules. | I tavoli sporchi si puliscono da soli. | Schmutzige Tische reinigen sich selbst. | Las mesas sucias se limpian solas. | 汚れたテーブルが自動できれいになります。 | Mesas sujas se limpam sozinhas. | โต๊ะสกปรกสะอาดเองโดยอัตโนมัติ
item_repairKit | Broken cooking wares are repaired at once. | 损坏的厨具立即修好。 | 損壞的廚具立即修好。 | Les ustensiles cassés sont réparés aussitôt. | Gli utensili rotti vengono riparati subito. | Kaputte Küchengeräte werden sofort repariert. | Los utensilios rotos se reparan al instante. | 壊れた調理器具がすぐに直ります。 | Utensílios quebrados são consertados na hora. | อุปกรณ์ที่เสียจะซ่อมเสร็จทันที
item_goldenPlate | Every dish is worth more coins for one level. | 一个关卡内每道菜价值更高。 | 一個關卡內每道菜價值更高。 | Chaque plat rapporte plus pendant un niveau. | Ogni piatto vale di più per un livello. | Jedes Gericht bringt ein Level lang mehr Münzen. | Cada plato vale más monedas durante un nivel. | 1レベルの間、料理の値段が上がります。 | Cada prato vale mais moedas por um nível. | อาหารทุกจานมีมูลค่าสูงขึ้นหนึ่งด่าน
item_luckyCoin | Gift boxes hold more coins. | 礼物盒里的金币更多。 | 禮物盒裡的金幣更多。 | Les boîtes cadeaux contiennent plus de pièces. | Le scatole regalo contengono più monete. | Geschenkboxen enthalten mehr Münzen. | Las cajas de regalo traen más monedas. | ギフトボックスのコインが増えます。 | Caixas de presente trazem mais moedas. | กล่องของขวัญมีเหรียญมากขึ้น
item_fullHeart | Start the level with a full love bar. | 开局时爱心槽已满。 | 開局時愛心槽已滿。 | Commencez le niveau avec la jauge d'amour pleine. | Inizia il livello con la barra dell'amore piena. | Starte das Level mit voller Herzleiste. | Empieza el nivel con la barra de amor llena. | ラブゲージ満タンでスタートします。 | Comece o nível com a barra de amor cheia. | เริ่มด่านด้วยหลอดความรักเต็ม
item_energyDrink | Refills one energy point. | 恢复1点体力。 | 恢復1點體力。 | Recharge un point d'énergie. | Ricarica un punto di energia. | Füllt einen Energiepunkt auf. | Recarga un punto de energía. | エネルギーを1回復します。 | Recarrega um ponto de energia. | เติมพลังงาน 1 หน่วย
item_starterPack | A bundle of boosters for new chefs. | 送给新厨师的道具礼包。 | 送給新廚師的道具禮包。 | Un lot de bonus pour les jeunes chefs. | Un pacchetto di aiuti per nuovi chef. | Ein Bündel Booster für neue Köche. | Un lote de potenciadores para nuevos chefs. | 新人シェフ向けのアイテムセット。 | Um pacote de itens para novos chefs. | ชุดไอเทมสำหรับเชฟมือใหม่
item_chefHat | A stylish hat for your chef. | 一顶时尚的厨师帽。 | 一頂時尚的廚師帽。 | Une toque élégante pour votre chef. | Un cappello elegante per il tuo chef. | Eine schicke Mütze für deinen Koch. | Un gorro elegante para tu chef. | シェフにおしゃれな帽子を。 | Um chapéu elegante para o seu chef. | หมวกสุดเก๋สำหรับเชฟของคุณ
item_vipCard | Special customers visit more often. | 特别的顾客更常光临。 | 特別的顧客更常光臨。 | Les clients spéciaux viennent plus souvent. | I clienti speciali vengono più spesso. | Besondere Gäste kommen öfter. | Los clientes especiales vienen más a menudo. | 特別なお客さんがよく来るようになります。 | Clientes especiais vêm com mais frequência. | ลูกค้าพิเศษมาบ่อยขึ้น
""")
