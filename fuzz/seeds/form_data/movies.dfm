object Form: TFuzzForm
  object Movies: TqvFlashList
    Flashs = <
      item
        FlashStore = 'a'
        Tag = 3
        FlashStream = {
          02010000006103000000464C56}
      end
      item
        FlashStream = {
          00}
      end>
  end
end
